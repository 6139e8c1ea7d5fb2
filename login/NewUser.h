#pragma once

#include <string>

#include "login/LoginContext.h"

namespace keyloft {

// Creates a user from the new-user dialog's texts as typed: a new sealed user
// file whose only record is the user record, its data key wrapped under the
// password at the context's seal cost (the key derivation runs through
// BackgroundWork), the name appended to the list and selected, the UserTable
// slot filled. True when the user was created and the
// dialog closes; otherwise a message has been shown and nothing was written.
bool CreateUser(LoginContext& context, const std::string& userName, const std::string& password,
                const std::string& confirmation, const std::string& hint);

// The message for a blank user name or password, shared by both user dialogs.
inline constexpr char kBlankFieldMessage[] = "The User Name and Password field must have at least one valid character";

}  // namespace keyloft
