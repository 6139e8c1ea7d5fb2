#pragma once

#include <string>

#include "shell/CTooltip.h"

namespace keyloft {

// The password hint of a window with a hint icon: the balloon object
// `HintTip`, `HintShown` (a balloon is up), and the hint timer, which the
// window runs while TimerOn() says so. A balloon keeps the text it was made
// with until the mouse passes over the window's bare surface.
class PasswordHint {
 public:
  // Makes `HintTip` as a balloon with the information icon, pointing at the
  // hint icon `icon` of `window`.
  PasswordHint(TooltipWindows& windows, WindowHandle window, WindowHandle icon);

  // The hint icon is clicked, or the timer ticks: makes the balloon with
  // `hint` unless one is up.
  void Show(const std::string& hint);
  // The mouse moves over the hint icon: the timer runs.
  void MouseOverIcon() { timerOn_ = true; }
  // The mouse moves over the window's bare surface: removes the balloon and
  // stops the timer; without a balloon nothing changes.
  void MouseOverBareSurface();

  bool HintShown() const { return hintShown_; }
  bool TimerOn() const { return timerOn_; }
  const CTooltip& HintTip() const { return hintTip_; }

 private:
  CTooltip hintTip_;
  WindowHandle window_;
  bool hintShown_ = false;
  bool timerOn_ = false;
};

}  // namespace keyloft
