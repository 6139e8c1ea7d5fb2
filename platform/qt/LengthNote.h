#pragma once

class QLabel;
class QLineEdit;
class QWidget;

namespace keyloft {

// A note "At most N characters." (`<box's name>Limit`) that shows while
// `box` holds as many characters as its length limit lets it, so that a cut
// at the limit can be seen. Hidden at first; the caller places it beside or
// below the box.
QLabel* MakeLengthNote(QLineEdit* box, QWidget* parent);

}  // namespace keyloft
