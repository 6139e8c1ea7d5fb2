#pragma once

#include <QProxyStyle>

namespace keyloft {

// The application's style, except that a combo box opens as a scrolling list
// below itself, of as many rows as its maximum of visible items, never as a
// popup over the current item as high as the screen, which some styles give.
// Cheaper than a style sheet, which would restyle the box through the style
// sheet machinery as the window is built and at every paint.
class ListPopupStyle : public QProxyStyle {
 public:
  ListPopupStyle();

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace keyloft
