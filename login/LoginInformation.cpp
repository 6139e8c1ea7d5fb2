#include "login/LoginInformation.h"

#include "login/NewUser.h"
#include "login/UserRecord.h"
#include "platform/Error.h"
#include "store/StorableFields.h"
#include "store/database.h"

namespace keyloft {

LoginInformation ReadLoginInfo(Database& db, std::int32_t currentUser) {
  const Record& user = db.ReadRecord(db.UserFile(currentUser), 1);
  return {user.Field(kUserNameField), user.Field(kPasswordField), user.Field(kHintField)};
}

bool SaveLoginInfo(Database& db, Services& services, std::int32_t currentUser, const std::string& userName,
                   const std::string& password, const std::string& hint) {
  if (TrimSpaces(userName).empty() || TrimSpaces(password).empty()) {
    services.messages.Show(kBlankFieldMessage, "Keyloft");
    return false;
  }
  if (const auto problem = UnstorableField({{"User Name", userName}, {"Password", password}, {"Hint", hint}})) {
    services.messages.Show(*problem, "Edit User Information");
    return false;
  }
  WaitCursorScope wait(services.waitCursor);
  try {
    const auto file = db.UserFile(currentUser);
    // Writing record 1 of a missing file would make a new, empty user.
    if (!std::filesystem::exists(file))
      throw Error(kErrFileNotFound, "The user file \"" + file.string() + "\" is missing.");
    db.WriteRecord(UserRecordFields(userName, password, hint), file, 1);
  } catch (const Error& e) {
    services.messages.ShowError(e.number(), std::string("The login information could not be saved: ") + e.what(),
                                "Edit User Information");
    return false;
  }
  return true;
}

}  // namespace keyloft
