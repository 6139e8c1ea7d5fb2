#pragma once

#include <QSize>

#include "platform/qt/Twips.h"

class QDialog;
class QPushButton;

namespace keyloft {

// Gives an account dialog or the About box its fixed frame: the caption, the
// program's icon, a fixed client size and no minimize or maximize button.
void SetUpFixedDialog(QDialog& dialog, const char* caption, QSize clientSize);

// The height of the boxes' area above the buttons.
inline constexpr int kFormHeight = Px(4890);

// Puts the save button (`Command2`) and "Cancel" (`Command1`, which closes
// the dialog) at the bottom right of an account dialog; gives the save button.
QPushButton* AddAccountDialogButtons(QDialog& dialog, const char* saveCaption);

}  // namespace keyloft
