#include "platform/qt/OwnedDialog.h"

#include <QWidget>

namespace keyloft {

void ShowOverDisabledOwner(QWidget* dialog, QWidget* owner, std::function<void()> afterClose) {
  // Disabling the owner disables the windows that are its children at that
  // moment, so it happens before the dialog becomes one of them.
  owner->setEnabled(false);
  dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const auto closed = QObject::connect(dialog, &QObject::destroyed, owner, [owner, afterClose] {
    owner->setEnabled(true);
    if (afterClose) afterClose();
  });
  // An owner that goes first takes the dialog with it after its own part of
  // it is gone: nothing may run on it then.
  QObject::connect(owner, &QObject::destroyed, dialog, [closed] { QObject::disconnect(closed); });
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace keyloft
