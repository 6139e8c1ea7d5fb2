#include "login/ui/ListPopupStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace keyloft {

// The proxy owns its base style, so it gets an instance of its own of the
// application's style.
ListPopupStyle::ListPopupStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int ListPopupStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
  if (hint == SH_ComboBox_Popup) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace keyloft
