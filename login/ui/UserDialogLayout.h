#pragma once

class QDialog;
class QLabel;
class QLayout;
class QPushButton;

namespace keyloft {

// Lays out a user dialog: the explaining label on top, the fields below it,
// and "OK" (`cmdOK`, the default button) and "Cancel" (`cmdCancel`, which
// closes the dialog) at the bottom right. The dialog keeps a fixed size.
// Gives the OK button.
QPushButton* LayOutUserDialog(QDialog& dialog, QLabel* explanation, QLayout* fields);

}  // namespace keyloft
