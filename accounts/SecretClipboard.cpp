#include "accounts/SecretClipboard.h"

namespace keyloft {

void SecretClipboard::Put(const std::string& text, bool secret) {
  clipboard_.SetText(text, secret);
  // An empty secret is not remembered: an empty clipboard text may as well be
  // a picture the user copied later.
  secret_ = secret ? text : std::string();
}

void SecretClipboard::ClearIfStillOurs() {
  if (secret_.empty()) return;
  if (clipboard_.Text() == secret_) clipboard_.Clear();
  secret_.clear();
}

}  // namespace keyloft
