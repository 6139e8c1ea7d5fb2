#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "login/LoginContext.h"
#include "login/UserFolder.h"
#include "login/UserIdentity.h"
#include "shell/Registry.h"

namespace keyloft {

// The start-up of the login window: registers the ".klf" file type with
// `registry`, makes the `db` folder when it is missing, closes a gap in the
// numbering, loads the users and preselects the last one. False when the
// registration fails (a program file is missing from the app folder) or the
// `db` folder can neither be found nor created; the user has been told, and
// the program ends.
bool StartUp(LoginContext& context, Registry& registry);

// Empties the UserTable and the list and fills both from the user files (or
// puts in the placeholder entry); gives the user count.
std::int32_t LoadUsers(LoginContext& context);

// As LoadUsers, with the user files read already.
std::int32_t ListUsers(LoginContext& context, std::vector<ReadUser> users);

// Says that another window changed the user files, then loads the users
// anew; the user who was selected stays selected wherever that user now
// stands, otherwise the first. The window then shows the list again.
void UsersChangedElsewhere(LoginContext& context, const std::string& title);

// Lists user n, just added under the installation lock, at the end of the
// list, selected, with its slot in the UserTable. When the list no longer
// shows the n users before it, another window has changed them: the users
// are loaded anew, with user n selected.
void ListNewUser(LoginContext& context, std::int32_t n, std::string name, UserTable::Slot slot);

struct LoginOutcome {
  enum class Kind {
    NoUser,            // the placeholder is selected: the password box is emptied
    WrongPassword,     // the password box text is selected for retyping
    Refused,           // the user file cannot be read; the user has been told why
    ChangedElsewhere,  // the list was out of date; it has been loaded anew
    LoggedIn,          // `user` has logged in and is recorded as the last user
  };
  Kind kind;
  std::int32_t user = -1;
  UserIdentity identity{};   // record 1 of the user file whose password was checked
  seal::AccountSeal seal{};  // what the user's accounts are kept under, once logged in
};

// A password typed for user `user`, checked against the user's file read
// afresh under the lock, after the pause that wrong passwords for the user
// have earned, through BackgroundWork; the try is counted. ChangedElsewhere:
// the file is no longer the one listed, and the users have been loaded anew
// after a message titled `title`. A file that cannot be read is an Error.
struct PasswordTry {
  enum class Kind { Right, Wrong, ChangedElsewhere };
  Kind kind;
  std::optional<seal::AccountSeal> seal;  // when Right: what the user's accounts are kept under
};
PasswordTry TryPassword(LoginContext& context, std::int32_t user, const std::string& password, const char* title);

// The password hint of the selected user, trimmed; empty while the list holds
// the placeholder entry.
std::string SelectedHint(const LoginContext& context);

// Checks the typed password against the selected user's file, read afresh:
// the stored password of a classic user, the seal of a sealed one. The check
// runs through BackgroundWork, after the pause that wrong passwords for the
// user have earned.
LoginOutcome LoginNow(LoginContext& context, const std::string& password);

}  // namespace keyloft
