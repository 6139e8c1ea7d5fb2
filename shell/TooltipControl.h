#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace keyloft {

// A window of the window system, as a tooltip names the tool it watches.
using WindowHandle = void*;

// The style of a tooltip window.
inline constexpr std::uint32_t TTS_ALWAYSTIP = 0x01;  // also while the window is inactive
inline constexpr std::uint32_t TTS_NOPREFIX = 0x02;   // "&" is shown as it is
inline constexpr std::uint32_t TTS_BALLOON = 0x40;    // a balloon with a pointer

// How a tool is described.
inline constexpr std::uint32_t TTF_IDISHWND = 0x01;   // the tool is a whole window
inline constexpr std::uint32_t TTF_CENTERTIP = 0x02;  // the tip is centred below the tool
inline constexpr std::uint32_t TTF_SUBCLASS = 0x10;   // the tooltip watches the mouse over the tool itself

// The two delays of a tooltip.
inline constexpr std::uint32_t TTDT_AUTOPOP = 2;  // how long a shown tip stays up
inline constexpr std::uint32_t TTDT_INITIAL = 3;  // how long the mouse rests before the tip shows

// The tool record: what the tooltip watches and the text it shows for it.
struct ToolInfo {
  std::uint32_t flags = 0;
  WindowHandle window = nullptr;
  WindowHandle id = nullptr;
  std::string text;
  // A window inside the tool that the pointer points at, from below the
  // middle of its lower edge, wherever the mouse is; none: the mouse.
  WindowHandle anchor = nullptr;
};

// A tooltip window. It shows the tip of its tool by itself, while the mouse
// is over the tool. It is destroyed when the object goes.
class TooltipControl {
 public:
  virtual ~TooltipControl() = default;
  virtual void AddTool(const ToolInfo& tool) = 0;
  virtual void UpdateTipText(const ToolInfo& tool) = 0;
  // Icon numbers: 0 none, 1 information, 2 warning, 3 error.
  virtual void SetTitle(std::int32_t icon, const std::string& title) = 0;
  // Colours are Windows colour references, 0x00BBGGRR.
  virtual void SetTipBkColor(std::uint32_t colour) = 0;
  virtual void SetTipTextColor(std::uint32_t colour) = 0;
  virtual void SetDelayTime(std::uint32_t which, std::int32_t milliseconds) = 0;
};

// Makes tooltip windows.
class TooltipWindows {
 public:
  virtual ~TooltipWindows() = default;
  // A new tooltip window with the given TTS_ style, without a tool.
  virtual std::unique_ptr<TooltipControl> CreateControl(std::uint32_t style) = 0;
};

}  // namespace keyloft
