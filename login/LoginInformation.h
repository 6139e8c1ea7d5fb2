#pragma once

#include <optional>
#include <string>

#include "login/UserIdentity.h"
#include "platform/Services.h"

namespace keyloft {

class Database;

// The login data of the logged-in user, as the login-information dialog shows it.
struct LoginData {
  std::string userName;
  std::string password;
  std::string hint;
};

// What a save of the login-information dialog came to. Saved and
// ChangedElsewhere close the dialog; otherwise a message has been shown and
// the dialog keeps what was typed. Nothing is written unless Saved.
enum class LoginInfoOutcome { Saved, BlankField, Refused, ChangedElsewhere };

// The reading and the saving of the login-information dialog, on the user
// file that the account window shows. Rewriting record 1 gives it a fresh
// salt; the account window takes the new bytes as its own.
class LoginInformation {
 public:
  LoginInformation(Database& db, ShownUserFile& user, Services& services);

  // The user record as the file holds it now; nothing, after a message, when
  // it cannot be read or is no longer the account window's user.
  std::optional<LoginData> Read();

  // Rewrites the user record in place with the texts as typed; the user's
  // accounts stay as they are.
  LoginInfoOutcome Save(const std::string& userName, const std::string& password, const std::string& hint);

 private:
  Database& db_;
  ShownUserFile& user_;
  Services& services_;
};

}  // namespace keyloft
