#pragma once

#include <memory>

#include "shell/TooltipControl.h"

class QWidget;

namespace keyloft {

// The handle by which a tooltip names a Qt window as its tool.
inline WindowHandle HandleOf(QWidget* window) { return window; }

// Tooltip windows drawn by Qt: a balloon (or a plain rectangular tip) that
// shows while the mouse is over the tool's window, after the initial delay and
// for at most the auto-pop time.
class QtTooltips : public TooltipWindows {
 public:
  std::unique_ptr<TooltipControl> CreateControl(std::uint32_t style) override;
};

}  // namespace keyloft
