#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "login/StartUpRead.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// The program KLFVAULT: one store for the whole run, and the move between the
// login window and the account window.
class KlfVault {
 public:
  // With `early`, the start-up's work on the user files is under way: the
  // first login window takes its result.
  KlfVault(std::filesystem::path appFolder, Services& services, std::unique_ptr<StartUpRead> early = nullptr);

  // Opens the login window, which runs the whole start-up sequence; false
  // when the program cannot go on.
  bool ShowLogin();

 private:
  void OpenAccountWindow(std::int32_t user, const UserIdentity& identity);

  Database db_;
  Services& services_;
  std::unique_ptr<StartUpRead> early_;
};

}  // namespace keyloft
