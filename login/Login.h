#pragma once

#include <cstdint>
#include <string>

#include "login/LoginContext.h"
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

struct LoginOutcome {
  enum class Kind {
    NoUser,         // the placeholder is selected: the password box is emptied
    WrongPassword,  // the password box text is selected for retyping
    Refused,        // the user file cannot be read; the user has been told why
    LoggedIn,       // `user` has logged in and is recorded as the last user
  };
  Kind kind;
  std::int32_t user = -1;
};

// The password hint of the selected user, trimmed; empty while the list holds
// the placeholder entry.
std::string SelectedHint(const LoginContext& context);

// Checks the typed password against the selected user's stored password.
LoginOutcome LoginNow(LoginContext& context, const std::string& password);

}  // namespace keyloft
