#pragma once

#include <QDialog>

#include "login/LoginInformation.h"

class QLineEdit;

namespace keyloft {

// The login-information dialog: the logged-in user changes user name,
// password and hint; the user's accounts stay as they are.
class frmEditUser : public QDialog {
 public:
  // The dialog filled with the user record of the file the account window
  // shows, to be shown over that window; nothing, after a message, when the
  // record cannot be read.
  static frmEditUser* Create(Database& db, Services& services, ShownUserFile& user);

 private:
  frmEditUser(Database& db, Services& services, ShownUserFile& user);

  LoginInformation logic_;
  QLineEdit* userNameBox_;
  QLineEdit* passwordBox_;
  QLineEdit* hintBox_;
};

}  // namespace keyloft
