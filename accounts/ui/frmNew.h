#pragma once

#include <QDialog>

class QPushButton;

namespace keyloft {

class AccountForm;
class AccountSaves;

// The new-account dialog: "Save Account" appends the typed account. After a
// blank-title message the button reads "Next" for the rest of the dialog's
// life and still saves.
class frmNew : public QDialog {
 public:
  explicit frmNew(AccountSaves& saves, QWidget* parent = nullptr);

  // Saves the typed account and closes the dialog, or keeps it open after a
  // message.
  void SaveNewAccount();

 private:
  AccountSaves& saves_;
  AccountForm* form_;
  QPushButton* saveButton_;
};

}  // namespace keyloft
