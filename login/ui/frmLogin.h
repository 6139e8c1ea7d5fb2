#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "login/LoginContext.h"
#include "login/UserIdentity.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace keyloft {

// The login window: lists the users, preselects the last one, checks the
// password, and offers user management from its "Manage Users" menu.
class frmLogin : public QWidget {
 public:
  // Opens the account window for a user who logged in, known by record 1 of
  // the user file whose password was checked; this window then closes.
  using LoggedIn = std::function<void(std::int32_t user, const UserIdentity& identity)>;

  frmLogin(Database& db, Services& services, LoggedIn loggedIn);

  // The start-up sequence; false when the program cannot go on.
  bool Load();
  void LoginNow();

 private:
  void ShowUsers();
  void OpenNewUser();
  void DeleteSelectedUser();

  LoginContext context_;
  LoggedIn loggedIn_;
  QComboBox* cmbUsers_;
  QLineEdit* txtPassword_;
  QPushButton* cmdManage_;
  QMenu* mnufile_;
  QAction* mnudel_;
  QAction* mnuexport_;
};

}  // namespace keyloft
