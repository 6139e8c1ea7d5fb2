#include "login/LoginInformation.h"

#include "login/NewUser.h"
#include "login/UserRecord.h"
#include "store/StorableFields.h"
#include "store/database.h"

namespace keyloft {
namespace {

constexpr char kTitle[] = "Edit User Information";

}  // namespace

LoginInformation::LoginInformation(Database& db, ShownUserFile& user, Services& services)
    : db_(db), user_(user), services_(services) {}

std::optional<LoginData> LoginInformation::Read() {
  WaitCursorScope wait(services_.waitCursor);
  LoginData data;
  try {
    const bool shown = user_.IfStillShown({}, [&](const os::InstallationLock&) {
      const Record& user = db_.ReadRecord(user_.Path(), 1);
      data = {user.Field(kUserNameField), user.Field(kPasswordField), user.Field(kHintField)};
    });
    if (!shown) {
      user_.SayChangedElsewhere(services_.messages, kTitle);
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The login information cannot be read: ", e, kTitle);
    return std::nullopt;
  }
  return data;
}

LoginInfoOutcome LoginInformation::Save(const std::string& userName, const std::string& password,
                                        const std::string& hint) {
  if (TrimSpaces(userName).empty() || TrimSpaces(password).empty()) {
    services_.messages.Show(kBlankFieldMessage, "Keyloft");
    return LoginInfoOutcome::BlankField;
  }
  if (const auto problem = UnstorableField({{"User Name", userName}, {"Password", password}, {"Hint", hint}})) {
    services_.messages.Show(*problem, kTitle);
    return LoginInfoOutcome::Refused;
  }
  WaitCursorScope wait(services_.waitCursor);
  try {
    if (!user_.IfStillShown({}, [&](const os::InstallationLock& lock) {
          db_.WriteRecord(lock, UserRecordFields(userName, password, hint), user_.Path(), 1);
        })) {
      user_.SayChangedElsewhere(services_.messages, kTitle);
      return LoginInfoOutcome::ChangedElsewhere;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The login information could not be saved: ", e, kTitle);
    return LoginInfoOutcome::Refused;
  }
  return LoginInfoOutcome::Saved;
}

}  // namespace keyloft
