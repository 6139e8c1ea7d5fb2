/*
 * Rates how guessable a password is with zxcvbn's entropy estimate and sorts the bits into four
 * bands at 40, 75 and 100 bits; the band names and advice make up the texts shown to users.
 */
#include "accounts/PasswordStrength.h"

#include <zxcvbn.h>

#include <cmath>

namespace keyloft {
namespace {

StrengthBand BandOf(double bits) {
  // Each lower bound is inclusive: exactly 40 bits is Weak, 75 is Good, 100 is Excellent.
  if (bits < kWeakBits) return StrengthBand::Poor;
  if (bits < kGoodBits) return StrengthBand::Weak;
  if (bits < kExcellentBits) return StrengthBand::Good;
  return StrengthBand::Excellent;
}

const char* Advice(StrengthBand band) {
  switch (band) {
    case StrengthBand::Poor: return "quick to guess";
    case StrengthBand::Weak: return "can be guessed with enough time";
    case StrengthBand::Good: return "hard to guess";
    case StrengthBand::Excellent: return "very hard to guess";
  }
  return "";
}

}  // namespace

PasswordStrength MeasureStrength(std::string_view password) {
  // An empty password returns the defaults, 0 bits and Poor, without calling zxcvbn.
  if (password.empty()) return {};
  // zxcvbn reads a C string: a password with a zero byte is measured up to it.
  const std::string text(password);
  // No extra user dictionary is given, and no match details are asked for.
  const double bits = ZxcvbnMatch(text.c_str(), nullptr, nullptr);
  return {bits, BandOf(bits)};
}

bool IsWeak(StrengthBand band) { return band == StrengthBand::Poor || band == StrengthBand::Weak; }

std::string BandName(StrengthBand band) {
  switch (band) {
    case StrengthBand::Poor: return "Poor";
    case StrengthBand::Weak: return "Weak";
    case StrengthBand::Good: return "Good";
    case StrengthBand::Excellent: return "Excellent";
  }
  return "";
}

std::string StrengthText(const PasswordStrength& strength) {
  // The bits are floored, so 52.9 shows as 52.
  const auto bits = static_cast<long>(std::floor(strength.bits));
  return BandName(strength.band) + " (" + std::to_string(bits) + " bits): " + Advice(strength.band);
}

}  // namespace keyloft
