#pragma once

#include <QDialog>

#include "login/LoginInformation.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace keyloft {

// The login-information dialog: the logged-in user changes user name,
// password and hint, and seals the user file or writes it classic again;
// the user's accounts stay as they are. A sealed user's password box starts
// empty, which keeps the password.
class frmEditUser : public QDialog {
 public:
  // The dialog filled with the user record of the file the account window
  // shows, to be shown over that window; nothing, after a message, when the
  // record cannot be read. `cost` is what a new seal or password costs.
  static frmEditUser* Create(Database& db, Services& services, ShownUserFile& user,
                             const seal::Argon2Cost& cost = seal::kDefaultCost);

 private:
  frmEditUser(Database& db, Services& services, ShownUserFile& user, const seal::Argon2Cost& cost);

  // The state line, the seal button and the password box's placeholder as
  // the file is kept now.
  void ShowSealState();
  void SealOrWriteClassic();

  LoginInformation logic_;
  QLineEdit* userNameBox_;
  QLineEdit* passwordBox_;
  QLineEdit* hintBox_;
  QLabel* sealState_;
  QPushButton* sealButton_;
};

}  // namespace keyloft
