/*
 * Builds the fixed-size new-account dialog and hands the typed account to AccountSaves, closing or
 * staying open by the outcome it returns.
 */
#include "accounts/ui/frmNew.h"

#include <QLineEdit>
#include <QPushButton>

#include "accounts/AccountSaves.h"
#include "accounts/ui/AccountForm.h"
#include "accounts/ui/DialogFrame.h"

namespace keyloft {

frmNew::frmNew(AccountSaves& saves, QWidget* parent) : QDialog(parent), saves_(saves) {
  setObjectName(QStringLiteral("frmNew"));
  SetUpFixedDialog(*this, "New Account", QSize(345, 360));
  form_ = new AccountForm(this);
  form_->setGeometry(0, 0, width(), kFormHeight);
  saveButton_ = AddAccountDialogButtons(*this, "Save Account");
  connect(saveButton_, &QPushButton::clicked, this, [this] { SaveNewAccount(); });
}

void frmNew::SaveNewAccount() {
  switch (saves_.AppendAccount(form_->Typed())) {
    case SaveOutcome::Saved:
    // A file changed elsewhere also ends the dialog; a refusal keeps it open with what was typed.
    case SaveOutcome::ChangedElsewhere: close(); break;
    case SaveOutcome::BlankTitle:
      form_->TitleBox()->setFocus();
      // The button keeps its connection to SaveNewAccount, so "Next" tries the same append again.
      saveButton_->setText(QStringLiteral("Next"));
      break;
    case SaveOutcome::Refused: break;
  }
}

}  // namespace keyloft
