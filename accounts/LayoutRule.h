#pragma once

#include <array>
#include <optional>

namespace keyloft {

// The account window's numbers, in pixels at 96 dots per inch.
inline constexpr int kWindowWidth = 560;
inline constexpr int kWindowHeight = 394;
inline constexpr int kToolbarHeight = 42;
inline constexpr int kToolbarIconSize = 32;
// Where the "Clipboard" button's submenu opens: just below the button, in
// client coordinates, wherever the mouse is.
inline constexpr int kClipboardMenuX = 124;
inline constexpr int kClipboardMenuY = 40;
inline constexpr std::array<int, 6> kColumnWidths = {100, 100, 100, 147, 147, 147};
// The find box at the right end of the toolbar's strip; at most half the
// list's width in a narrow window.
inline constexpr int kFindBoxWidth = 180;

struct ListGeometry {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const ListGeometry&) const = default;
};

// Where the list goes in a client area of the given size: below the toolbar,
// 5 pixels short of the right and bottom edges. Nothing when the area is too
// small (a minimized window); the list then keeps its place until the next
// resize.
std::optional<ListGeometry> LayoutRule(int clientWidth, int clientHeight);

}  // namespace keyloft
