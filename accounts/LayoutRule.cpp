/*
 * Places the list 45 pixels down, ending 5 pixels before the client area's right and bottom edges.
 */
#include "accounts/LayoutRule.h"

namespace keyloft {

std::optional<ListGeometry> LayoutRule(int clientWidth, int clientHeight) {
  const ListGeometry list{0, 45, clientWidth - 5, clientHeight - 50};
  if (list.width < 0 || list.height < 0) return std::nullopt;
  return list;
}

}  // namespace keyloft
