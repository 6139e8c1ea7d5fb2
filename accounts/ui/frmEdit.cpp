/*
 * Builds the fixed-size edit dialog around an AccountForm filled with the stored record; OK sends
 * the typed values and row_ to SaveEdit, whose outcome decides whether the dialog closes.
 */
#include "accounts/ui/frmEdit.h"

#include <QLineEdit>
#include <QPushButton>

#include "accounts/AccountSaves.h"
#include "accounts/ui/AccountForm.h"
#include "accounts/ui/DialogFrame.h"

namespace keyloft {

frmEdit::frmEdit(AccountSaves& saves, int row, const AccountRow& stored, QWidget* parent)
    : QDialog(parent), saves_(saves), row_(row) {
  setObjectName(QStringLiteral("frmEdit"));
  SetUpFixedDialog(*this, "Edit Account", QSize(346, 359));
  form_ = new AccountForm(this);
  form_->setGeometry(0, 0, width(), kFormHeight);
  form_->Fill(stored);
  connect(AddAccountDialogButtons(*this, "OK"), &QPushButton::clicked, this, [this] { SaveChanges(); });
}

void frmEdit::SaveChanges() {
  switch (saves_.SaveEdit(row_, form_->Typed())) {
    case SaveOutcome::Saved:
    // A blank title puts the cursor back in the title box; Refused leaves the dialog as it is.
    case SaveOutcome::ChangedElsewhere: close(); break;
    case SaveOutcome::BlankTitle: form_->TitleBox()->setFocus(); break;
    case SaveOutcome::Refused: break;
  }
}

}  // namespace keyloft
