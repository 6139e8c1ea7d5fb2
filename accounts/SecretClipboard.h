#pragma once

#include <chrono>
#include <string>

#include "platform/Clipboard.h"

namespace keyloft {

// Puts account fields on the clipboard and takes a password off it again: a
// password is marked as secret for clipboard managers and is cleared 30
// seconds after it was copied, and when the account window goes, if the
// clipboard still holds it. What the user has copied since is left alone.
class SecretClipboard {
 public:
  static constexpr std::chrono::seconds kSecretLifetime{30};

  explicit SecretClipboard(Clipboard& clipboard) : clipboard_(clipboard) {}

  // Replaces the clipboard's text; an empty text leaves an empty clipboard text.
  void Put(const std::string& text, bool secret);
  // Clears the clipboard if it still holds the last secret put there.
  void ClearIfStillOurs();

 private:
  Clipboard& clipboard_;
  std::string secret_;
};

}  // namespace keyloft
