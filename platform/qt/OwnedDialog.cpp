#include "platform/qt/OwnedDialog.h"

#include <QPointer>
#include <QWidget>

namespace keyloft {

void ShowOverDisabledOwner(QWidget* dialog, QWidget* owner, std::function<void()> afterClose) {
  // Disabling the owner disables the windows that are its children at that
  // moment, so it happens before the dialog becomes one of them.
  owner->setEnabled(false);
  dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QObject::destroyed, owner, [owner = QPointer<QWidget>(owner), afterClose] {
    if (!owner) return;
    owner->setEnabled(true);
    if (afterClose) afterClose();
  });
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace keyloft
