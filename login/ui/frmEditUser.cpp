#include "login/ui/frmEditUser.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "login/LoginInformation.h"
#include "login/UserRecord.h"
#include "login/ui/UserDialogLayout.h"
#include "platform/Error.h"
#include "platform/qt/OwnedDialog.h"
#include "platform/qt/RevealButton.h"

namespace keyloft {

void frmEditUser::Open(QWidget* accountWindow, Database& db, Services& services, std::int32_t currentUser) {
  auto* dialog = new frmEditUser(db, services, currentUser);
  try {
    WaitCursorScope wait(services.waitCursor);
    const LoginInformation info = ReadLoginInfo(db, currentUser);
    dialog->text1_->setText(QString::fromStdString(info.userName));
    dialog->text2_->setText(QString::fromStdString(info.password));
    dialog->text3_->setText(QString::fromStdString(info.hint));
  } catch (const Error& e) {
    delete dialog;
    services.messages.ShowError(e.number(), std::string("The login information cannot be read: ") + e.what(),
                                "Edit User Information");
    return;
  }
  ShowOverDisabledOwner(dialog, accountWindow);
}

frmEditUser::frmEditUser(Database& db, Services& services, std::int32_t currentUser)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      db_(db),
      services_(services),
      currentUser_(currentUser) {
  setObjectName(QStringLiteral("frmEditUser"));
  setWindowTitle(QStringLiteral("Edit User Information"));

  auto* label2 = new QLabel(QStringLiteral("If you want to change your login information, select the field you want to "
                                           "change then type something new and press OK. If not, just press Cancel."),
                            this);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setWordWrap(true);
  label2->setFixedWidth(320);

  // Made in their order on screen, which Tab follows.
  auto* grid = new QGridLayout;
  auto addRow = [&](int row, const char* caption, const char* name, int field) {
    auto* label = new QLabel(QLatin1String(caption), this);
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(FieldWidth(field));
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
  };
  text1_ = addRow(0, "User Name:", "Text1", kUserNameField);
  text2_ = addRow(1, "Password:", "Text2", kPasswordField);
  grid->addWidget(MakeRevealButton(this, {text2_}, QStringLiteral("Show the password")), 1, 2);
  text3_ = addRow(2, "Hint:", "Text3", kHintField);

  auto* cmdOK = LayOutUserDialog(*this, label2, grid);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    if (SaveLoginInfo(db_, services_, currentUser_, text1_->text().toStdString(), text2_->text().toStdString(),
                      text3_->text().toStdString()))
      close();
  });
}

}  // namespace keyloft
