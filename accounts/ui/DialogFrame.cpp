/*
 * Gives the account dialogs and the About box a fixed-size frame, and places the two buttons at
 * the bottom right of an account dialog; the caller connects the save button's click.
 */
#include "accounts/ui/DialogFrame.h"

#include <QDialog>
#include <QPushButton>

namespace keyloft {

void SetUpFixedDialog(QDialog& dialog, const char* caption, QSize clientSize) {
  dialog.setWindowTitle(QString::fromLatin1(caption));
  // CustomizeWindowHint with only the title and close hints leaves out the minimize and maximize
  // buttons.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
  dialog.setFixedSize(clientSize);
}

QPushButton* AddAccountDialogButtons(QDialog& dialog, const char* saveCaption) {
  // They end at the notes box's right edge.
  constexpr int kTop = Px(4920);
  constexpr int kHeight = Px(375);
  constexpr int kRight = Px(5055);
  constexpr int kCancelWidth = 81;
  constexpr int kSaveWidth = 97;
  constexpr int kGap = 8;
  // Made from left to right, so Tab reaches them in their order on screen.
  auto* save = new QPushButton(QString::fromLatin1(saveCaption), &dialog);
  save->setObjectName(QStringLiteral("Command2"));
  // The save button ends kGap left of Cancel: its left edge is kRight - 81 - 8 - 97, that is
  // kRight - 186.
  save->setGeometry(kRight - kCancelWidth - kGap - kSaveWidth, kTop, kSaveWidth, kHeight);
  save->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("Command1"));
  cancel->setGeometry(kRight - kCancelWidth, kTop, kCancelWidth, kHeight);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::close);
  return save;
}

}  // namespace keyloft
