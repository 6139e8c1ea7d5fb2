// The password generator: which characters each choice of options allows,
// how strong the passwords are, and that the characters are drawn evenly
// from the system's random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/PasswordGenerator.h"
#include "platform/Error.h"
#include "store/StorableFields.h"

namespace keyloft::test {
namespace {

// `groups` holds U, L, D and S for upper case, lower case, digits and symbols.
PasswordOptions Options(std::string_view groups, bool avoidLookAlikes, int length = kDefaultPasswordLength) {
  PasswordOptions options;
  options.length = length;
  options.upper = groups.find('U') != std::string_view::npos;
  options.lower = groups.find('L') != std::string_view::npos;
  options.digits = groups.find('D') != std::string_view::npos;
  options.symbols = groups.find('S') != std::string_view::npos;
  options.avoidLookAlikes = avoidLookAlikes;
  return options;
}

// Whether the character belongs to the chosen groups, told by the C library:
// printable, no blank, and of a chosen kind.
bool Expected(int code, std::string_view groups, bool avoidLookAlikes) {
  if (code < 0 || code > 127 || !std::isgraph(code)) return false;
  if (avoidLookAlikes && std::string_view("Il1O0|").find(static_cast<char>(code)) != std::string_view::npos)
    return false;
  const auto chosen = [&](char g) { return groups.find(g) != std::string_view::npos; };
  return (chosen('U') && std::isupper(code)) || (chosen('L') && std::islower(code)) ||
         (chosen('D') && std::isdigit(code)) || (chosen('S') && std::ispunct(code));
}

struct Combination {
  const char* groups;
  bool avoidLookAlikes;
  std::size_t size;
  double bits;  // at the default length of 20
};
// Bits counted apart, over the passwords that hold every chosen group.
constexpr Combination kEveryCombination[] = {
    {"", false, 0, 0.00},      {"U", false, 26, 94.01},    {"L", false, 26, 94.01},    {"UL", false, 52, 114.01},
    {"D", false, 10, 66.44},   {"UD", false, 36, 103.40},  {"LD", false, 36, 103.40},  {"ULD", false, 62, 119.04},
    {"S", false, 32, 100.00},  {"US", false, 58, 117.16},  {"LS", false, 58, 117.16},  {"ULS", false, 84, 127.84},
    {"DS", false, 42, 107.84}, {"UDS", false, 68, 121.69}, {"LDS", false, 68, 121.69}, {"ULDS", false, 94, 130.93},
    {"", true, 0, 0.00},       {"U", true, 24, 91.70},     {"L", true, 25, 92.88},     {"UL", true, 49, 112.29},
    {"D", true, 8, 60.00},     {"UD", true, 32, 100.00},   {"LD", true, 33, 100.88},   {"ULD", true, 57, 116.59},
    {"S", true, 31, 99.08},    {"US", true, 55, 115.63},   {"LS", true, 56, 116.15},   {"ULS", true, 80, 126.44},
    {"DS", true, 39, 105.69},  {"UDS", true, 63, 119.45},  {"LDS", true, 64, 119.90},  {"ULDS", true, 88, 128.95},
};

std::string Describe(const Combination& c) {
  return std::string("groups '") + c.groups + "'" + (c.avoidLookAlikes ? " without look-alikes" : "");
}

TEST(PasswordGeneratorTest, EveryCombinationOfOptionsGivesItsAlphabetAndStrength) {
  for (const Combination& c : kEveryCombination) {
    SCOPED_TRACE(Describe(c));
    const PasswordOptions options = Options(c.groups, c.avoidLookAlikes);
    const std::string alphabet = PasswordAlphabet(options);
    EXPECT_EQ(alphabet.size(), c.size);
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(alphabet.find(static_cast<char>(code)) != std::string::npos,
                Expected(code, c.groups, c.avoidLookAlikes))
          << "code " << code;
    EXPECT_NEAR(PasswordStrengthBits(options), c.bits, 0.005);
    EXPECT_EQ(PasswordOptionsProblem(options).has_value(), c.size == 0);
  }
}

TEST(PasswordGeneratorTest, EveryCharacterOfferedCanBeStoredInAUserFile) {
  for (const bool avoid : {false, true}) {
    const std::string alphabet = PasswordAlphabet(Options("ULDS", avoid));
    EXPECT_EQ(UnstorableField({{"Password", alphabet}}), std::nullopt) << alphabet;
  }
}

TEST(PasswordGeneratorTest, LengthsFromEightToTheFieldWidthAreGivenAndOthersRefused) {
  const struct {
    int length;
    bool avoidLookAlikes;
    double bits;  // 0 when refused
  } cases[] = {
      {-1, false, 0},      {0, false, 0},        {7, false, 0},       {8, false, 51.32}, {8, true, 50.41},
      {20, false, 130.93}, {100, false, 655.46}, {100, true, 645.94}, {101, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const PasswordOptions options = Options("ULDS", c.avoidLookAlikes, c.length);
    EXPECT_NEAR(PasswordStrengthBits(options), c.bits, 0.005);
    if (c.bits == 0) {
      EXPECT_EQ(PasswordOptionsProblem(options), "The length must be from 8 to 100 characters.");
      try {
        GeneratePassword(options);
        ADD_FAILURE() << "generated";
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrInvalidArgument);
      }
    } else {
      EXPECT_EQ(PasswordOptionsProblem(options), std::nullopt);
      EXPECT_EQ(GeneratePassword(options).size(), static_cast<std::size_t>(c.length));
    }
  }
  EXPECT_EQ(PasswordOptionsProblem(Options("", false)), "Choose at least one group of characters.");
  EXPECT_THROW(GeneratePassword(Options("", false)), Error);
}

// Hands out the scripted bytes in order, as many as are asked for.
struct ScriptedBytes {
  std::deque<std::uint8_t> script;
  std::vector<std::size_t> asked;
  void operator()(std::span<std::uint8_t> buffer) {
    asked.push_back(buffer.size());
    for (std::uint8_t& b : buffer) {
      if (script.empty()) throw std::logic_error("the script ran out");
      b = script.front();
      script.pop_front();
    }
  }
};

TEST(PasswordGeneratorTest, BytesFromTheLargestMultipleOfTheAlphabetSizeUpAreDrawnAgain) {
  const struct {
    const char* groups;
    bool avoidLookAlikes;
    std::deque<std::uint8_t> script;
    std::string password;
    std::vector<std::size_t> asked;
  } cases[] = {
      // 10 digits: 250 to 255 are refused, 249 is the last digit.
      {"D", false, {250, 255, 0, 1, 2, 3, 4, 5, 6, 249}, "01234569", {8, 2}},
      // 94 characters: 188 and up are refused; 94 and 126 fold onto '!' and 'A'.
      {"ULDS", false, {188, 255, 187, 94, 15, 126, 64, 1, 2, 3}, "~!0Aa\"#$", {8, 2}},
      // 8 digits divide 256: every byte is taken.
      {"D", true, {255, 0, 8, 1, 2, 3, 4, 5}, "92234567", {8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.groups);
    ScriptedBytes bytes{c.script, {}};
    EXPECT_EQ(GeneratePassword(Options(c.groups, c.avoidLookAlikes, 8), std::ref(bytes)), c.password);
    EXPECT_EQ(bytes.asked, c.asked);
    EXPECT_TRUE(bytes.script.empty());
  }
}

TEST(PasswordGeneratorTest, APasswordThatMissesAChosenGroupIsDrawnAgainWhole) {
  // Digits and upper case: "0" to "9", then "A" from 10 on.
  ScriptedBytes bytes{{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 10}, {}};
  EXPECT_EQ(GeneratePassword(Options("UD", false, 8), std::ref(bytes)), "0123456A");
  EXPECT_EQ(bytes.asked, (std::vector<std::size_t>{8, 8}));
}

// With the real random source: 10,000 characters of every combination. A
// character of n that never turns up would have a chance of (1 - 1/n)^10000,
// below 1e-46 for n = 94.
TEST(PasswordGeneratorTest, EveryAllowedCharacterTurnsUpAndNothingElse) {
  for (const Combination& c : kEveryCombination) {
    if (c.size == 0) continue;
    SCOPED_TRACE(Describe(c));
    const PasswordOptions options = Options(c.groups, c.avoidLookAlikes, kMaxPasswordLength);
    std::set<char> seen;
    for (int i = 0; i < 100; ++i) {
      const std::string password = GeneratePassword(options);
      ASSERT_EQ(password.size(), static_cast<std::size_t>(kMaxPasswordLength));
      seen.insert(password.begin(), password.end());
      for (const char g : std::string_view(c.groups))
        EXPECT_TRUE(std::ranges::any_of(password, [&](char ch) { return Expected(ch, std::string(1, g), false); }))
            << g << " missing in " << password;
    }
    const std::string alphabet = PasswordAlphabet(options);
    EXPECT_EQ(seen, std::set<char>(alphabet.begin(), alphabet.end()));
  }
}

TEST(PasswordGeneratorTest, ThePreviewShowsAPasswordWithItsWholeBitsOrWhyThereIsNone) {
  const RandomBytes failing = [](std::span<std::uint8_t>) {
    throw Error(kErrDeviceIo, "The system's random source failed: no entropy");
  };
  const struct {
    PasswordOptions options;
    RandomBytes random;
    std::size_t length;  // 0 for no password
    const char* note;
  } cases[] = {
      {Options("ULDS", false), os::SecureRandomBytes, 20, "Strength: 130 bits"},
      // 99.995 bits are not shown as 100.
      {Options("UD", true), os::SecureRandomBytes, 20, "Strength: 99 bits"},
      {Options("", true), os::SecureRandomBytes, 0, "Choose at least one group of characters."},
      {Options("ULDS", false), failing, 0,
       "Error 57: No password could be made: The system's random source failed: no entropy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    const PasswordPreview preview = PreviewPassword(c.options, c.random);
    EXPECT_EQ(preview.password.size(), c.length);
    EXPECT_EQ(preview.note, c.note);
  }
}

}  // namespace
}  // namespace keyloft::test
