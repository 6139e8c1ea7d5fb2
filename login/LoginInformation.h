#pragma once

#include <optional>
#include <string>

#include "login/SealNow.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/seal/UserSeal.h"

namespace keyloft {

class Database;

// The login data of the logged-in user, as the login-information dialog
// shows it. A sealed user file stores no password: it reads as empty.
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
// file that the account window shows, and the switch between a classic and
// a sealed file. Rewriting record 1 gives it a fresh salt; the account window
// takes the new bytes as its own, and the seal its accounts are kept under.
// `cost` is what new seals and new passwords of a sealed user cost.
class LoginInformation {
 public:
  LoginInformation(Database& db, ShownUserFile& user, Services& services,
                   const seal::Argon2Cost& cost = seal::kDefaultCost);

  bool Sealed() const { return user_.Seal().Sealed(); }

  // The user record as the file holds it now; nothing, after a message, when
  // it cannot be read or is no longer the account window's user.
  std::optional<LoginData> Read();

  // Rewrites the user record with the texts as typed; the user's accounts
  // stay as they are. A blank password keeps a sealed user's password; a new
  // one wraps the seal anew under it (a key derivation, run as background
  // work). A hint that contains the password is refused.
  LoginInfoOutcome Save(const std::string& userName, const std::string& password, const std::string& hint);

  // Seals the classic file with the password it holds, as SealShownUser
  // does; the name and hint stay as stored. `typedPassword` is what the
  // password box holds: a changed password must be saved first, and is
  // refused with a message.
  SealOutcome SealFile(const std::string& typedPassword);

  // Writes the sealed file classic again with `password` in record 1, after
  // a Yes to a warning (No gives Refused, with nothing written); the name and
  // hint stay as stored. A blank password, or one that the stored hint
  // contains, is refused. Saved leaves the dialog open, on a classic file.
  LoginInfoOutcome WriteClassicFile(const std::string& password);

 private:
  Database& db_;
  ShownUserFile& user_;
  Services& services_;
  seal::Argon2Cost cost_;
  // The password of a classic file, as read or last written.
  std::string storedPassword_;
};

inline constexpr char kUnsavedPasswordMessage[] =
    "The password in the Password box is not saved yet. Press OK to save it first; then open Login Information again "
    "to seal your user file.";
inline constexpr char kClassicNeedsPasswordMessage[] =
    "Type the password that the classic user file is to hold in the Password box first.";
inline constexpr char kWriteClassicQuestion[] =
    "Anyone who copies a classic user file can read every account in it and your password.\r\n\r\nWrite your user "
    "file classic, with the password in the Password box?";

}  // namespace keyloft
