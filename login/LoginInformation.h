#pragma once

#include <cstdint>
#include <string>

#include "platform/Services.h"

namespace keyloft {

class Database;

// The login data of the logged-in user, as the login-information dialog shows it.
struct LoginInformation {
  std::string userName;
  std::string password;
  std::string hint;
};

// Reads the user record of `currentUser`; an error goes to the caller.
LoginInformation ReadLoginInfo(Database& db, std::int32_t currentUser);

// Rewrites the user record of `currentUser` in place with the texts as typed;
// the user's accounts stay as they are. True when it was written and the
// dialog closes; otherwise a message has been shown and nothing was written.
bool SaveLoginInfo(Database& db, Services& services, std::int32_t currentUser, const std::string& userName,
                   const std::string& password, const std::string& hint);

}  // namespace keyloft
