#pragma once

#include <QDialog>

#include "accounts/AccountRow.h"

namespace keyloft {

class AccountForm;
class AccountSaves;

// The edit-account dialog: shows row `row`'s account as the file holds it and
// rewrites that record in place on "OK".
class frmEdit : public QDialog {
 public:
  frmEdit(AccountSaves& saves, int row, const AccountRow& stored, QWidget* parent = nullptr);

  // "OK": saves and closes, or keeps the dialog open after a message.
  void SaveChanges();

 private:
  AccountSaves& saves_;
  int row_;
  AccountForm* form_;
};

}  // namespace keyloft
