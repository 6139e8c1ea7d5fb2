#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/PasswordInput.h"
#include "cli/TerminalServices.h"
#include "login/LoginContext.h"
#include "login/UserIdentity.h"
#include "login/WrongPasswordDelay.h"
#include "store/database.h"

namespace keyloft::cli {

// What `klf users` lists of one user.
struct ListedUser {
  std::int32_t number;
  std::string name;  // as the login window lists it
  std::string kind;  // "sealed", "classic" or why the file cannot be used
};

// The app folder klf works on, with its users read as the login window reads
// them: the key tables of the app folder, the store, and the user list.
// Every read and write of a user file goes through the checks the windows
// make: under the installation lock, and only while the file is still the
// one listed here.
class Installation {
 public:
  explicit Installation(const std::filesystem::path& appFolder);
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  Database& db() { return db_; }
  const std::filesystem::path& DbFolder() const { return db_.DbFolder(); }
  TerminalServices& terminal() { return terminal_; }
  std::vector<ListedUser> Users() const;

  // The user that `nameOrNumber` names: "#N" for user number N, otherwise the name
  // as listed. A Failure when no user or several users have it.
  std::int32_t FindUser(std::string_view nameOrNumber) const;

  // Asks for the user's password and checks it against the user file, read
  // afresh under the lock. A wrong password waits one second and is a
  // Failure with exit status 3, so that guesses come no faster than the
  // login window takes them; a file that changed since it was listed, or
  // cannot be read, is a Failure too.
  ShownUserFile LogIn(std::int32_t user, PasswordInput& passwords);

 private:
  Database db_;
  TerminalServices terminal_;
  WrongPasswordDelay wrongPasswords_;
  LoginContext context_;
  std::vector<bool> sealed_;
};

}  // namespace keyloft::cli
