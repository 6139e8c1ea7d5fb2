/*
 * Makes passwords from the printable ASCII characters '!' to '~', split into upper, lower, digits
 * and symbols, where symbols are whatever the other three tests reject. kGroups pairs each option
 * flag, as a pointer to member, with its test, so the choice check, the alphabet, the strength sum
 * and the redraw condition all loop over the same table. PasswordOptionsProblem gates the rest:
 * with a problem the strength is 0 and GeneratePassword throws, and PreviewPassword turns either
 * outcome into text.
 */
#include "accounts/PasswordGenerator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Error.h"

namespace keyloft {
namespace {

constexpr char kFirstCharacter = '!';  // the printable ASCII characters after the blank
constexpr char kLastCharacter = '~';

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Within '!' to '~' this leaves the 32 punctuation characters.
bool IsSymbol(char c) { return !IsUpper(c) && !IsLower(c) && !IsDigit(c); }

struct Group {
  bool PasswordOptions::*chosen;
  bool (*holds)(char);
};
constexpr std::array<Group, 4> kGroups = {{
    {&PasswordOptions::upper, IsUpper},
    {&PasswordOptions::lower, IsLower},
    {&PasswordOptions::digits, IsDigit},
    {&PasswordOptions::symbols, IsSymbol},
}};

// Groups that are not chosen pass; each chosen group needs at least one of its characters in the
// password.
bool HoldsEveryChosenGroup(const PasswordOptions& options, const std::string& password) {
  return std::ranges::all_of(
      kGroups, [&](const Group& g) { return !(options.*g.chosen) || std::ranges::any_of(password, g.holds); });
}

}  // namespace

std::optional<std::string> PasswordOptionsProblem(const PasswordOptions& options) {
  if (std::ranges::none_of(kGroups, [&](const Group& g) { return options.*g.chosen; }))
    return "Choose at least one group of characters.";
  if (options.length < kMinPasswordLength || options.length > kMaxPasswordLength)
    return "The length must be from " + std::to_string(kMinPasswordLength) + " to " +
           std::to_string(kMaxPasswordLength) + " characters.";
  return std::nullopt;
}

std::string PasswordAlphabet(const PasswordOptions& options) {
  const std::string_view lookAlikes(kLookAlikes);
  std::string alphabet;
  for (char c = kFirstCharacter; c <= kLastCharacter; ++c) {
    // Look-alikes go before group membership is tested, so groups can shrink: digits without '1'
    // and '0' leave 8.
    if (options.avoidLookAlikes && lookAlikes.find(c) != std::string_view::npos) continue;
    if (std::ranges::any_of(kGroups, [&](const Group& g) { return options.*g.chosen && g.holds(c); })) alphabet += c;
  }
  return alphabet;
}

double PasswordStrengthBits(const PasswordOptions& options) {
  if (PasswordOptionsProblem(options)) return 0;
  const std::string alphabet = PasswordAlphabet(options);
  std::vector<std::ptrdiff_t> groupSizes;
  for (const Group& g : kGroups)
    if (options.*g.chosen) groupSizes.push_back(std::ranges::count_if(alphabet, g.holds));
  const auto size = static_cast<double>(alphabet.size());
  // The share of the passwords over the whole alphabet that hold every chosen
  // group, by inclusion and exclusion over the sets of groups a password
  // misses. Terms are taken as shares so that nothing overflows at length 100.
  double share = 0;
  // Each bit i set in missed takes group i's size off the alphabet. E.g. lower and digits at
  // length 8: share = 1 - (10/36)^8 - (26/36)^8 + 0, about 0.926, so the bits are 8 x log2 36 =
  // 41.36 plus log2 0.926 = -0.11, about 41.25.
  for (unsigned missed = 0; missed < (1u << groupSizes.size()); ++missed) {
    double left = size;
    for (std::size_t i = 0; i < groupSizes.size(); ++i)
      if ((missed >> i) & 1u) left -= static_cast<double>(groupSizes[i]);
    share += (std::popcount(missed) % 2 == 0 ? 1 : -1) * std::pow(left / size, options.length);
  }
  // share is at most 1, so the result never exceeds length times log2 of the alphabet size.
  return options.length * std::log2(size) + std::log2(share);
}

std::string GeneratePassword(const PasswordOptions& options, const RandomBytes& random) {
  if (const auto problem = PasswordOptionsProblem(options)) throw Error(kErrInvalidArgument, *problem);
  const std::string alphabet = PasswordAlphabet(options);
  const auto size = static_cast<int>(alphabet.size());
  // Bytes from the largest multiple of the size up would make the first
  // characters of the alphabet likelier than the rest.
  const int limit = 256 - 256 % size;
  const auto length = static_cast<std::size_t>(options.length);
  std::string password;
  std::vector<std::uint8_t> bytes;
  do {
    password.clear();
    // Dropped bytes leave the password short, so only the missing count is drawn again until the
    // length is reached.
    while (password.size() < length) {
      bytes.resize(length - password.size());
      random(bytes);
      for (const std::uint8_t b : bytes)
        if (b < limit) password += alphabet[static_cast<std::size_t>(b % size)];
    }
  } while (!HoldsEveryChosenGroup(options, password));
  return password;
}

PasswordPreview PreviewPassword(const PasswordOptions& options, const RandomBytes& random) {
  if (const auto problem = PasswordOptionsProblem(options)) return {{}, *problem};
  try {
    std::string password = GeneratePassword(options, random);
    // Rounded down, so the strength shown is never more than there is.
    const auto bits = static_cast<int>(PasswordStrengthBits(options));
    return {std::move(password), "Strength: " + std::to_string(bits) + " bits"};
  } catch (const Error& e) {
    // Bad options have already returned above, so an Error caught here comes from the random
    // source.
    return {{}, "Error " + std::to_string(e.number()) + ": No password could be made: " + e.what()};
  }
}

}  // namespace keyloft
