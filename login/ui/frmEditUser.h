#pragma once

#include <cstdint>

#include <QDialog>

#include "platform/Services.h"

class QLineEdit;

namespace keyloft {

class Database;

// The login-information dialog: the logged-in user changes user name,
// password and hint; the user's accounts stay as they are.
class frmEditUser : public QDialog {
 public:
  // Opens the dialog in front of `accountWindow`, which is disabled while it
  // is open. When the user record cannot be read, a message says so and the
  // dialog does not open.
  static void Open(QWidget* accountWindow, Database& db, Services& services, std::int32_t currentUser);

 private:
  frmEditUser(Database& db, Services& services, std::int32_t currentUser);

  Database& db_;
  Services& services_;
  std::int32_t currentUser_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QLineEdit* text3_;
};

}  // namespace keyloft
