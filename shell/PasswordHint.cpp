/*
 * Drives a balloon CTooltip for a password hint: Show creates it once, and MouseOverBareSurface
 * destroys it and clears the timer flag.
 */
#include "shell/PasswordHint.h"

namespace keyloft {

PasswordHint::PasswordHint(TooltipWindows& windows, WindowHandle window, WindowHandle icon)
    : hintTip_(windows), window_(window) {
  hintTip_.SetStyle(1);
  hintTip_.SetIcon(1);
  hintTip_.SetAnchor(icon);
}

void PasswordHint::Show(const std::string& hint) {
  // While a balloon is up, a new hint is ignored until the balloon is removed.
  if (hintShown_) return;
  hintShown_ = true;
  hintTip_.SetTitle("Hint");
  hintTip_.SetTipText(hint);
  hintTip_.Create(window_);
}

void PasswordHint::MouseOverBareSurface() {
  if (!hintShown_) return;
  hintShown_ = false;
  hintTip_.Destroy();
  timerOn_ = false;
}

}  // namespace keyloft
