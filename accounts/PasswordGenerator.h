#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "accounts/AccountRow.h"
#include "platform/OsFile.h"

namespace keyloft {

// Generated passwords fill the password box, so they are at most as long as
// the password field.
inline constexpr int kMinPasswordLength = 8;
inline constexpr int kMaxPasswordLength = kMaxLength[static_cast<std::size_t>(Column::Password)];
inline constexpr int kDefaultPasswordLength = 20;

// The characters that people mistake for one another in many fonts.
inline constexpr char kLookAlikes[] = "Il1O0|";

// What a generated password is made of. The groups split the printable ASCII
// characters without the blank: a user file stores them all, every keyboard
// types them, and no password starts or ends with a blank that trimming
// would drop.
struct PasswordOptions {
  int length = kDefaultPasswordLength;
  bool upper = true;    // A to Z
  bool lower = true;    // a to z
  bool digits = true;   // 0 to 9
  bool symbols = true;  // the other 32 printable characters
  bool avoidLookAlikes = false;
};

// Why the options give no password, in a sentence to show; nothing when they
// give one.
std::optional<std::string> PasswordOptionsProblem(const PasswordOptions& options);

// The characters a password may hold, in ASCII order; empty without a group.
std::string PasswordAlphabet(const PasswordOptions& options);

// Every password the options allow is equally likely; the strength is the
// base-2 logarithm of how many there are: length x log2(alphabet size) less
// the passwords that miss a chosen group. 0 when the options give none.
double PasswordStrengthBits(const PasswordOptions& options);

// Fills the buffer with random bytes.
using RandomBytes = std::function<void(std::span<std::uint8_t>)>;

// A password of the options' length from their alphabet that holds at least
// one character of each chosen group, all such passwords equally likely: each
// character is a random byte taken only below the largest multiple of the
// alphabet's size, and a password that misses a group is drawn again.
// A kErrInvalidArgument Error when the options give no password.
std::string GeneratePassword(const PasswordOptions& options, const RandomBytes& random = os::SecureRandomBytes);

// What the generator window shows for the options: a new password and its
// strength in whole bits, or no password and why not. A failure of the random
// source is shown with its number as the reason, and the window carries on.
struct PasswordPreview {
  std::string password;  // empty when there is none
  std::string note;
};
PasswordPreview PreviewPassword(const PasswordOptions& options, const RandomBytes& random = os::SecureRandomBytes);

}  // namespace keyloft
