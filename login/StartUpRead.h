#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "login/UserIdentity.h"
#include "platform/Error.h"
#include "store/database.h"

namespace keyloft {

// A user file as read: its identity and, when it held a whole record, its
// user record deciphered.
struct ReadUser {
  UserIdentity identity;
  std::optional<Record> user;
};

// Reads the user files 0 to n - 1 of an unbroken run (at most the most users
// the list holds), each once, on two threads; in user-number order.
std::vector<ReadUser> ReadUsers(const Database& db);

// The start-up's work on the user files, which needs no window: makes the
// `db` folder when it is missing, puts it in order under the installation
// lock and reads the users.
struct UserFolderAtStart {
  std::optional<Error> folderFailure;  // the folder can neither be found nor created; nothing else was done
  std::optional<Error> tidyFailure;    // it could not be put in order; the users were read as they are
  std::vector<ReadUser> users;
};
UserFolderAtStart PrepareUserFolder(Database& db);

// PrepareUserFolder run on a thread of its own from construction on, so that
// the program can make its windows meanwhile: the start-up then takes its
// result rather than doing the work itself.
class StartUpRead {
 public:
  explicit StartUpRead(const std::filesystem::path& appFolder);
  StartUpRead(const StartUpRead&) = delete;
  StartUpRead& operator=(const StartUpRead&) = delete;
  ~StartUpRead();

  // Waits for the work to end and hands over its result, once; a failure
  // that kept it from ending is thrown here.
  UserFolderAtStart Take();

 private:
  Database db_;
  UserFolderAtStart result_;
  std::exception_ptr failure_;
  std::thread worker_;  // last: it starts once everything it uses exists
};

}  // namespace keyloft
