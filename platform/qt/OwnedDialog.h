#pragma once

#include <functional>

class QWidget;

namespace keyloft {

// Shows `dialog` as a separate window in front of `owner`. The owner is
// disabled while the dialog is open and enabled again however the dialog
// closes (its buttons, its close box, or the program taking it down); then
// `afterClose` runs. The dialog is deleted when it closes.
void ShowOverDisabledOwner(QWidget* dialog, QWidget* owner, std::function<void()> afterClose = {});

}  // namespace keyloft
