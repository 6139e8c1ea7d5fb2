#pragma once

#include <string>
#include <string_view>

namespace keyloft {

// How hard a password is to guess, in four bands by its estimated entropy:
// poor below 40 bits, weak below 75, good below 100, excellent from 100 on.
// Poor falls to an online guessing attack; weak to an offline one; good
// resists a determined offline attack; excellent is what the generator
// makes by default.
enum class StrengthBand { Poor, Weak, Good, Excellent };
inline constexpr double kWeakBits = 40;
inline constexpr double kGoodBits = 75;
inline constexpr double kExcellentBits = 100;

struct PasswordStrength {
  double bits = 0;  // zxcvbn's estimate: log2 of the guesses an attacker needs
  StrengthBand band = StrengthBand::Poor;
};

// The strength of `password` by zxcvbn, which counts dictionary words,
// names, keyboard patterns, dates, repeats and sequences as the few guesses
// they are. An empty password is 0 bits, poor.
PasswordStrength MeasureStrength(std::string_view password);

// Whether the band counts as weak for the password check: poor or weak.
bool IsWeak(StrengthBand band);

// "Poor", "Weak", "Good" or "Excellent".
std::string BandName(StrengthBand band);
// A short text for users: "Weak (52 bits): can be guessed with enough time".
std::string StrengthText(const PasswordStrength& strength);

}  // namespace keyloft
