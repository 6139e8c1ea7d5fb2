#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/TooltipControl.h"

namespace keyloft {

// A tooltip for a whole window, kept as settings: Create makes a fresh
// tooltip window for a parent window from them, Destroy removes it. Icon,
// Title, TipText and the colours set while a tooltip window exists go to it at
// once; the other settings wait for the next Create. Colours of 0 mean the
// tooltip's own colours.
class CTooltip {
 public:
  explicit CTooltip(TooltipWindows& windows);
  CTooltip(const CTooltip&) = delete;
  CTooltip& operator=(const CTooltip&) = delete;
  ~CTooltip();

  std::uint32_t BackColor() const { return backColor_; }
  void SetBackColor(std::uint32_t colour);
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  std::uint32_t ForeColor() const { return foreColor_; }
  void SetForeColor(std::uint32_t colour);
  // 0 none, 1 information, 2 warning, 3 error.
  std::int32_t Icon() const { return icon_; }
  void SetIcon(std::int32_t icon);
  bool Centered() const { return centered_; }
  void SetCentered(bool centered) { centered_ = centered; }
  // 1 is a balloon; any other value the plain rectangular tip.
  std::int32_t Style() const { return style_; }
  void SetStyle(std::int32_t style) { style_ = style; }
  const std::string& TipText() const { return tipText_; }
  void SetTipText(std::string text);
  std::int32_t VisibleTime() const { return visibleTime_; }
  void SetVisibleTime(std::int32_t milliseconds) { visibleTime_ = milliseconds; }
  std::int32_t DelayTime() const { return delayTime_; }
  void SetDelayTime(std::int32_t milliseconds) { delayTime_ = milliseconds; }
  // The window inside the parent window that the tip points at; none: the
  // mouse.
  WindowHandle Anchor() const { return anchor_; }
  void SetAnchor(WindowHandle anchor) { anchor_ = anchor; }

  // Makes a new tooltip window whose tool is the whole parent window,
  // replacing the one there is.
  void Create(WindowHandle parentHwnd);
  // Removes the tooltip window, if there is one.
  void Destroy();

 private:
  void SendTitle();

  TooltipWindows& windows_;
  std::uint32_t backColor_ = 0;
  std::string title_;
  std::uint32_t foreColor_ = 0;
  std::int32_t icon_ = 0;
  bool centered_ = false;
  std::int32_t style_ = 0;
  std::string tipText_;
  std::int32_t visibleTime_ = 5000;
  std::int32_t delayTime_ = 0;
  WindowHandle anchor_ = nullptr;
  std::unique_ptr<TooltipControl> tooltip_;
  ToolInfo tool_;  // names the parent window that Create was given
};

}  // namespace keyloft
