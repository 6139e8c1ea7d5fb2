/*
 * Builds the options dialog: an explanation, one box for the lock minutes, and an OK button whose
 * typed text goes to SaveTypedOptions; only a successful save calls `saved` and closes the dialog.
 */
#include "accounts/ui/frmOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "login/ui/UserDialogLayout.h"

namespace keyloft {

frmOptions::frmOptions(const Database& db, MessageBox& messages, std::function<void(const Options&)> saved)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QString::fromLatin1(kOptionsTitle));

  auto* explanation = new QLabel(
      QStringLiteral("Keyloft locks after the minutes below without keyboard or mouse input (0: never), and when the "
                     "desktop locks the screen: it goes back to the login window, as \"Switch Users\" does. Every "
                     "open dialog is closed then, and what was typed in it and not saved is discarded."),
      this);
  explanation->setObjectName(QStringLiteral("Label1"));
  explanation->setWordWrap(true);
  explanation->setFixedWidth(320);

  auto* minutesLabel = new QLabel(QStringLiteral("&Minutes without input:"), this);
  // The box opens with the minutes read from the app folder's options.
  txtLockMinutes_ = new QLineEdit(QString::number(ReadOptions(db.AppFolder()).lockMinutes), this);
  txtLockMinutes_->setObjectName(QStringLiteral("txtLockMinutes"));
  txtLockMinutes_->setFixedWidth(60);
  minutesLabel->setBuddy(txtLockMinutes_);
  auto* fields = new QHBoxLayout;
  fields->addWidget(minutesLabel);
  fields->addWidget(txtLockMinutes_);
  fields->addStretch();

  QPushButton* cmdOK = LayOutUserDialog(*this, explanation, fields);
  // `db` and `messages` are captured by reference and must outlive the dialog; `saved` is moved
  // into the lambda.
  connect(cmdOK, &QPushButton::clicked, this, [this, &db, &messages, saved = std::move(saved)] {
    // When no options come back, the dialog stays open with the typed text.
    if (const auto options = SaveTypedOptions(db, txtLockMinutes_->text().toStdString(), messages)) {
      saved(*options);
      close();
    }
  });
}

}  // namespace keyloft
