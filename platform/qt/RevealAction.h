#pragma once

#include <initializer_list>

class QLineEdit;
class QString;
class QToolButton;
class QWidget;

namespace keyloft {

// A "Show" button (`RevealPassword`) for masked password boxes: while it is
// pressed in, the boxes show their text in clear, blanks around it included.
// The boxes are masked at first.
QToolButton* MakeRevealButton(QWidget* parent, std::initializer_list<QLineEdit*> boxes, const QString& toolTip);

}  // namespace keyloft
