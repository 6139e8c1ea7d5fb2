/*
 * Keeps one Database for the whole run and moves the user between windows: ShowLogin makes a login
 * window whose callback opens the account window, and the account window's hooks open the
 * edit-user dialog or a fresh login window. The one WrongPasswordDelay is handed to each login
 * window, so wrong tries already counted still apply after users are switched.
 */
#include "klfvault/KlfVault.h"

#include <QCoreApplication>

#include "accounts/ui/frmMain.h"
#include "login/ui/frmEditUser.h"
#include "login/ui/frmLogin.h"

namespace keyloft {

KlfVault::KlfVault(std::filesystem::path appFolder, Services& services)
    : db_(std::move(appFolder)), services_(services) {}

bool KlfVault::ShowLogin() {
  auto* login = new frmLogin(db_, services_, wrongPasswords_,
                             [this](std::int32_t user, const UserIdentity& identity, seal::AccountSeal&& seal) {
                               OpenAccountWindow(user, identity, std::move(seal));
                             });
  // When Load fails, the window is freed without ever being shown.
  if (!login->Load()) {
    delete login;
    return false;
  }
  login->show();
  return true;
}

void KlfVault::OpenAccountWindow(std::int32_t user, const UserIdentity& identity, seal::AccountSeal seal) {
  AccountWindowHooks hooks;
  hooks.loginInformation = [this](ShownUserFile& shown) -> QDialog* {
    return frmEditUser::Create(db_, services_, shown);
  };
  // A login window that cannot start ends the program, as at its first start.
  hooks.switchUsers = [this] {
    if (!ShowLogin()) QCoreApplication::exit(1);
  };
  auto* window = new frmMain(db_, user, identity, std::move(seal), services_, std::move(hooks));
  window->show();
}

}  // namespace keyloft
