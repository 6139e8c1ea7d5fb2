#pragma once

#include <initializer_list>

class QAction;
class QLineEdit;
class QString;

namespace keyloft {

// An eye at the right end of the first of `boxes` (`RevealPassword`): while
// it is on, the boxes show their text in clear, blanks around it included,
// and the eye is struck through. Ctrl+H turns it on and off too. It sits
// inside the box, out of the Tab chain. The boxes are masked at first.
QAction* AddRevealAction(std::initializer_list<QLineEdit*> boxes, const QString& toolTip);

}  // namespace keyloft
