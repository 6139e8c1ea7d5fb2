#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "login/LoginContext.h"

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
  // `loggedIn` opens the account window for the user; this window then closes.
  frmLogin(Database& db, Services& services, std::function<void(std::int32_t user)> loggedIn);

  // The start-up sequence; false when the program cannot go on.
  bool Load();
  void LoginNow();

 private:
  void ShowUsers();
  void OpenNewUser();
  void DeleteSelectedUser();

  LoginContext context_;
  std::function<void(std::int32_t)> loggedIn_;
  QComboBox* cmbUsers_;
  QLineEdit* txtPassword_;
  QPushButton* cmdManage_;
  QMenu* mnufile_;
  QAction* mnudel_;
  QAction* mnuexport_;
};

}  // namespace keyloft
