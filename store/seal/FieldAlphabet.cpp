#include "store/seal/FieldAlphabet.h"

#include <algorithm>
#include <array>

namespace keyloft::seal {
namespace {

// 188 characters: 188^16 > 2^120, so 16 of them hold 15 bytes.
constexpr unsigned kBase = 188;
// A block's number is worked on in four 32-bit limbs, the most significant
// (24 bits) first, four digits at a time: 188^4 < 2^31, so every step is
// one 64-bit operation per limb.
constexpr std::uint64_t kBase4 = std::uint64_t{kBase} * kBase * kBase * kBase;
constexpr std::size_t kGroupDigits = 4;
using Limbs = std::array<std::uint32_t, 4>;
// Where each limb's bytes start in a block: 3 bytes, then 4 each.
constexpr std::array<std::size_t, 5> kLimbStart = {0, 3, 7, 11, 15};

constexpr char Symbol(unsigned digit) { return static_cast<char>(digit < 94 ? 33 + digit : 161 + (digit - 94)); }

// The digit of every code; kNoDigit for a code outside the alphabet.
constexpr std::uint8_t kNoDigit = 0xFF;
constexpr std::array<std::uint8_t, 256> kDigitOf = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(kNoDigit);
  for (unsigned d = 0; d < kBase; ++d) digits[static_cast<unsigned char>(Symbol(d))] = static_cast<std::uint8_t>(d);
  return digits;
}();

}  // namespace

std::string ToFieldAlphabet(std::span<const std::uint8_t> bytes) {
  const std::size_t blocks = bytes.size() / kAlphabetBlockBytes;
  std::string chars(blocks * kAlphabetBlockChars, '\0');
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::uint8_t* in = bytes.data() + b * kAlphabetBlockBytes;
    Limbs limbs{};
    for (std::size_t l = 0; l < limbs.size(); ++l)
      for (std::size_t i = kLimbStart[l]; i < kLimbStart[l + 1]; ++i) limbs[l] = limbs[l] << 8 | in[i];
    char* digits = chars.data() + b * kAlphabetBlockChars;
    // Each division by 188^4 gives the next four digits, least significant
    // first; they are written from the end.
    for (std::size_t group = kAlphabetBlockChars / kGroupDigits; group-- > 0;) {
      std::uint64_t remainder = 0;
      for (auto& limb : limbs) {
        const std::uint64_t value = remainder << 32 | limb;
        limb = static_cast<std::uint32_t>(value / kBase4);
        remainder = value % kBase4;
      }
      auto rest = static_cast<unsigned>(remainder);
      for (std::size_t d = kGroupDigits; d-- > 0;) {
        digits[group * kGroupDigits + d] = Symbol(rest % kBase);
        rest /= kBase;
      }
    }
  }
  return chars;
}

std::optional<std::vector<std::uint8_t>> FromFieldAlphabet(std::string_view chars) {
  if (chars.size() % kAlphabetBlockChars != 0) return std::nullopt;
  const std::size_t blocks = chars.size() / kAlphabetBlockChars;
  std::vector<std::uint8_t> bytes(blocks * kAlphabetBlockBytes);
  for (std::size_t b = 0; b < blocks; ++b) {
    const char* digits = chars.data() + b * kAlphabetBlockChars;
    Limbs limbs{};
    for (std::size_t group = 0; group < kAlphabetBlockChars / kGroupDigits; ++group) {
      std::uint64_t carry = 0;
      for (std::size_t d = 0; d < kGroupDigits; ++d) {
        const std::uint8_t digit = kDigitOf[static_cast<unsigned char>(digits[group * kGroupDigits + d])];
        if (digit == kNoDigit) return std::nullopt;
        carry = carry * kBase + digit;
      }
      for (std::size_t l = limbs.size(); l-- > 0;) {
        const std::uint64_t value = limbs[l] * kBase4 + carry;
        limbs[l] = static_cast<std::uint32_t>(value);
        carry = value >> 32;
      }
      if (carry != 0) return std::nullopt;
    }
    // A number of 2^120 or more was never a block of 15 bytes.
    if (limbs[0] >> 24 != 0) return std::nullopt;
    std::uint8_t* out = bytes.data() + b * kAlphabetBlockBytes;
    for (std::size_t l = 0; l < limbs.size(); ++l)
      for (std::size_t i = kLimbStart[l + 1]; i-- > kLimbStart[l];) {
        out[i] = static_cast<std::uint8_t>(limbs[l]);
        limbs[l] >>= 8;
      }
  }
  return bytes;
}

}  // namespace keyloft::seal
