/*
 * Builds the login-information dialog and drives it through a LoginInformation object. Create
 * reads the user record before anything is shown, discards the dialog if the read fails, and
 * otherwise fills the three boxes and the seal line. OK passes the three texts to Save. The seal
 * button seals the file or writes it classic, depending on its current state, and then redraws
 * that state.
 */
#include "login/ui/frmEditUser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "login/UserRecord.h"
#include "login/ui/UserDialogLayout.h"
#include "platform/qt/LengthNote.h"
#include "platform/qt/RevealAction.h"

namespace keyloft {

frmEditUser* frmEditUser::Create(Database& db, Services& services, ShownUserFile& user, const seal::Argon2Cost& cost) {
  auto* dialog = new frmEditUser(db, services, user, cost);
  // The read comes before any box is filled. When it gives nothing, the half-built dialog is
  // deleted and the caller gets null, so no empty dialog can be shown.
  const auto data = dialog->logic_.Read();
  if (!data) {
    delete dialog;
    return nullptr;
  }
  dialog->userNameBox_->setText(QString::fromStdString(data->userName));
  dialog->passwordBox_->setText(QString::fromStdString(data->password));
  dialog->hintBox_->setText(QString::fromStdString(data->hint));
  // This runs after the boxes are filled. For a sealed file, the "Unchanged" placeholder is
  // visible only if Read returned an empty password.
  dialog->ShowSealState();
  return dialog;
}

frmEditUser::frmEditUser(Database& db, Services& services, ShownUserFile& user, const seal::Argon2Cost& cost)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      logic_(db, user, services, cost) {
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
  // A password box is capped at kMaxUserPasswordLength, and every other box at FieldWidth of its
  // field.
  auto addRow = [&](int row, const char* caption, const char* name, int field) {
    auto* label = new QLabel(QLatin1String(caption), this);
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(field == kPasswordField ? kMaxUserPasswordLength : FieldWidth(field));
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
  };
  userNameBox_ = addRow(0, "User Name:", "Text1", kUserNameField);
  passwordBox_ = addRow(1, "Password:", "Text2", kPasswordField);
  AddRevealAction({passwordBox_}, QStringLiteral("Show the password"));
  // The length note takes row 2 under the password, which is why the hint row is 3 and its warning
  // row is 4.
  grid->addWidget(MakeLengthNote(passwordBox_, this), 2, 1);
  hintBox_ = addRow(3, "Hint:", "Text3", kHintField);
  auto* hintNote =
      new QLabel(QStringLiteral("Anyone can read the hint, sealed or not: never put the password in it."), this);
  hintNote->setObjectName(QStringLiteral("lblHintNote"));
  hintNote->setWordWrap(true);
  grid->addWidget(hintNote, 4, 1);

  sealState_ = new QLabel(this);
  sealState_->setObjectName(QStringLiteral("lblSealState"));
  sealState_->setWordWrap(true);
  sealButton_ = new QPushButton(this);
  sealButton_->setObjectName(QStringLiteral("cmdSeal"));
  // Keeps the seal button from becoming the default when it has focus, so Enter presses OK rather
  // than sealing or writing classic.
  sealButton_->setAutoDefault(false);
  auto* sealRow = new QHBoxLayout;
  sealRow->addWidget(sealState_, 1);
  sealRow->addWidget(sealButton_);
  auto* fields = new QVBoxLayout;
  fields->addLayout(grid);
  fields->addLayout(sealRow);

  auto* cmdOK = LayOutUserDialog(*this, instructions, fields);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    switch (logic_.Save(userNameBox_->text().toStdString(), passwordBox_->text().toStdString(),
                        hintBox_->text().toStdString())) {
      case LoginInfoOutcome::Saved:
      // Saved and ChangedElsewhere both end the dialog. BlankField and Refused leave it open with
      // the typed text in place.
      case LoginInfoOutcome::ChangedElsewhere: close(); break;
      case LoginInfoOutcome::BlankField:
      case LoginInfoOutcome::Refused: break;
    }
  });
  connect(sealButton_, &QPushButton::clicked, this, [this] { SealOrWriteClassic(); });
}

void frmEditUser::ShowSealState() {
  const bool sealed = logic_.Sealed();
  sealState_->setText(sealed ? QStringLiteral("Sealed: your accounts open only with your password.")
                             : QStringLiteral("Not sealed: anyone who copies your user file can read your accounts."));
  sealButton_->setText(sealed ? QStringLiteral("Write Classic...") : QStringLiteral("Seal"));
  // A classic file gets no placeholder, so an empty box there shows nothing.
  passwordBox_->setPlaceholderText(sealed ? QStringLiteral("Unchanged") : QString());
}

void frmEditUser::SealOrWriteClassic() {
  // The typed password goes to whichever step the current state calls for. An empty box goes
  // through as an empty string.
  const std::string password = passwordBox_->text().toStdString();
  if (logic_.Sealed()) {
    switch (logic_.WriteClassicFile(password)) {
      case LoginInfoOutcome::Saved: break;
      case LoginInfoOutcome::ChangedElsewhere: close(); return;
      case LoginInfoOutcome::BlankField:
      case LoginInfoOutcome::Refused: return;
    }
  } else {
    switch (logic_.SealFile(password)) {
      // Clearing the box after sealing matches the rule that an empty password box on a sealed
      // file keeps the password.
      case SealOutcome::Sealed: passwordBox_->clear(); break;
      case SealOutcome::ChangedElsewhere: close(); return;
      case SealOutcome::Refused: return;
    }
  }
  // Reached only after a successful seal or classic write, so the label, button text and
  // placeholder switch to the new state. The early returns leave them as they were.
  ShowSealState();
}

}  // namespace keyloft
