#include "login/ui/frmEditUser.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "login/UserRecord.h"
#include "login/ui/UserDialogLayout.h"
#include "platform/qt/RevealButton.h"

namespace keyloft {

frmEditUser* frmEditUser::Create(Database& db, Services& services, ShownUserFile& user) {
  auto* dialog = new frmEditUser(db, services, user);
  const auto data = dialog->logic_.Read();
  if (!data) {
    delete dialog;
    return nullptr;
  }
  dialog->userNameBox_->setText(QString::fromStdString(data->userName));
  dialog->passwordBox_->setText(QString::fromStdString(data->password));
  dialog->hintBox_->setText(QString::fromStdString(data->hint));
  return dialog;
}

frmEditUser::frmEditUser(Database& db, Services& services, ShownUserFile& user)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      logic_(db, user, services) {
  setObjectName(QStringLiteral("frmEditUser"));
  setWindowTitle(QStringLiteral("Edit User Information"));

  auto* instructions =
      new QLabel(QStringLiteral("If you want to change your login information, select the field you want to "
                                "change then type something new and press OK. If not, just press Cancel."),
                 this);
  instructions->setObjectName(QStringLiteral("Label2"));
  instructions->setWordWrap(true);
  instructions->setFixedWidth(320);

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
  userNameBox_ = addRow(0, "User Name:", "Text1", kUserNameField);
  passwordBox_ = addRow(1, "Password:", "Text2", kPasswordField);
  grid->addWidget(MakeRevealButton(this, {passwordBox_}, QStringLiteral("Show the password")), 1, 2);
  hintBox_ = addRow(2, "Hint:", "Text3", kHintField);

  auto* cmdOK = LayOutUserDialog(*this, instructions, grid);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    switch (logic_.Save(userNameBox_->text().toStdString(), passwordBox_->text().toStdString(),
                        hintBox_->text().toStdString())) {
      case LoginInfoOutcome::Saved:
      case LoginInfoOutcome::ChangedElsewhere: close(); break;
      case LoginInfoOutcome::BlankField:
      case LoginInfoOutcome::Refused: break;
    }
  });
}

}  // namespace keyloft
