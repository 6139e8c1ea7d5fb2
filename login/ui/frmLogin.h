#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "login/LoginContext.h"
#include "login/UserIdentity.h"
#include "shell/ui/HintIcon.h"
#include "shell/ui/QtTooltips.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStringListModel;

namespace keyloft {

// The login window: lists the users, preselects the last one, checks the
// password, offers user management from its "Manage Users" menu, and shows
// the selected user's password hint in a balloon from its hint icon.
class frmLogin : public QWidget {
 public:
  // Opens the account window for a user who logged in, known by record 1 of
  // the user file whose password was checked; this window then closes.
  using LoggedIn = std::function<void(std::int32_t user, const UserIdentity& identity, seal::AccountSeal&& seal)>;

  // `wrongPasswords` counts the wrong tries of the whole process, over every
  // login window it shows.
  frmLogin(Database& db, Services& services, WrongPasswordDelay& wrongPasswords, LoggedIn loggedIn);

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
  QStringListModel* userNames_;  // what cmbUsers_ lists
  QLineEdit* txtPassword_;
  QPushButton* cmdManage_;
  QMenu* mnufile_;
  QAction* mnudel_;
  QAction* mnuexport_;
  QLabel* hintPicture_;
  QtTooltips tooltips_;
  HintIcon* hintIcon_ = nullptr;
};

}  // namespace keyloft
