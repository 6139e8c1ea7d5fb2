#pragma once

#include <cstdint>
#include <filesystem>

#include "login/UserIdentity.h"
#include "login/WrongPasswordDelay.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// The program KLFVAULT: one store for the whole run, and the move between the
// login window and the account window.
class KlfVault {
 public:
  KlfVault(std::filesystem::path appFolder, Services& services);

  // Opens the login window, which runs the whole start-up sequence; false
  // when the program cannot go on.
  bool ShowLogin();

 private:
  void OpenAccountWindow(std::int32_t user, const UserIdentity& identity, seal::AccountSeal seal);

  Database db_;
  Services& services_;
  WrongPasswordDelay wrongPasswords_;
};

}  // namespace keyloft
