/*
 * Builds the login-password test for the password check from the record of the user file being
 * shown.
 */
#include "accounts/ShownLoginPassword.h"

#include <string_view>
#include <utility>

#include "login/PasswordCheck.h"

namespace keyloft {
namespace {

constexpr char kTitle[] = "Check Passwords";

}  // namespace

std::optional<LoginPasswordTest> ShownLoginPasswordTest(Database& db, ShownUserFile& user, Services& services) {
  Fields userRecord;
  // When the seal is not sealed, the record is read inside the IfStillShown callback, which
  // receives the installation lock. A false result is reported as a change made elsewhere.
  if (!user.Seal().Sealed()) {
    try {
      if (!user.IfStillShown({},
                             [&](const os::InstallationLock&) { userRecord = db.ReadRecord(user.Path(), 1).fields; })) {
        user.SayChangedElsewhere(services.messages, kTitle);
        return std::nullopt;
      }
    } catch (const std::exception& e) {
      services.messages.ShowFailure("The passwords could not be checked: ", e, kTitle);
      return std::nullopt;
    }
  }
  // The test keeps a reference to user, so it must not outlive it; the seal is fetched again on
  // each call.
  return [&user, userRecord = std::move(userRecord)](std::string_view password) {
    return IsLoginPassword(userRecord, user.Seal(), password);
  };
}

}  // namespace keyloft
