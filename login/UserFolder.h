#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "login/UserIdentity.h"
#include "platform/Error.h"
#include "store/database.h"

namespace keyloft {

// The installation's options file in the app folder (accounts/Options.h).
inline constexpr char kOptionsFileName[] = "options.txt";

// The number of users: the user files numbered 0, 1, 2, ... without a gap,
// counted afresh. Other files, such as temp files, are not counted, and
// neither is a user file behind a gap that start-up could not close.
std::int32_t CountUserFiles(const Database& db);

// A user file as read: its identity and, when it held a whole record, its
// user record deciphered.
struct ReadUser {
  UserIdentity identity;
  std::optional<Record> user;
};

// Sets right what a killed or failed run, or an earlier version, can leave in
// the `db` folder and the app folder, and then reads the users as ReadUsers
// does. Temp files older than this run are removed from both; this account's
// user files, `id` file, options file and key table file get the permissions
// that the `db` folder's sharing asks for; user files move down, in their
// order, to close gaps in the numbering, the `id` file moving with the user it
// names; a partial record at the end of a user file is cut off. Only files
// that read as user files move or are cut: any other file keeps its name and
// content, and its number is not given to a user. A failed rename is an error
// that loses no file. When no file has to move, as after every clean run, each
// user file is opened once, for its permissions, its length and its user
// record.
std::vector<ReadUser> TidyUserFolder(const os::InstallationLock& held, Database& db);

// Reads the user files 0 to n - 1 of an unbroken run (at most the most users
// the list holds), each once, in user-number order.
std::vector<ReadUser> ReadUsers(const Database& db);

// The start-up's work on the user files: makes the `db` folder when it is
// missing, and under the installation lock puts it in order, reads the users
// and, when there are any, the `id` file (made empty when it is missing).
struct UserFolderAtStart {
  std::optional<Error> folderFailure;  // the folder can neither be found nor created; nothing else was done
  std::optional<Error> tidyFailure;    // it could not be put in order; the users were read as they are
  std::vector<ReadUser> users;
  std::int32_t lastUser = 0;  // as the `id` file says; 0 when it could not be read
};
UserFolderAtStart PrepareUserFolder(Database& db);

}  // namespace keyloft
