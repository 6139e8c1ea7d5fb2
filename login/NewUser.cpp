#include "login/NewUser.h"

#include "login/StorableFields.h"
#include "login/UserFolder.h"
#include "platform/Error.h"
#include "store/database.h"

namespace keyloft {

bool CreateUser(LoginContext& context, const std::string& userName, const std::string& password,
                const std::string& confirmation, const std::string& hint) {
  auto& messages = context.services.messages;
  if (TrimSpaces(password).empty() || TrimSpaces(userName).empty()) {
    messages.Show(kBlankFieldMessage, "Keyloft");
    return false;
  }
  if (TrimSpaces(confirmation) != TrimSpaces(password)) {
    messages.Show(std::string("Please make sure the password is typed in correctly.") + kNewLine +
                      "The password and the confirmation do not match!",
                  "New User");
    return false;
  }
  if (!FieldsCanBeStored(messages, "New User", {{"User Name", userName}, {"Password", password}, {"Hint", hint}}))
    return false;

  WaitCursorScope wait(context.services.waitCursor);
  const std::int32_t n = CountUserFiles(context.db);
  if (n >= kMaxUsers) {
    messages.Show(
        "Keyloft holds at most " + std::to_string(kMaxUsers) + " users. Delete a user before you create another one.",
        "New User");
    return false;
  }
  try {
    context.db.WriteRecord({hint, userName, password, "", "", ""}, context.db.UserFile(n), 0);
  } catch (const Error& e) {
    messages.ShowError(e.number(), std::string("The user could not be created: ") + e.what(), "New User");
    return false;
  }
  context.list.AppendSelected(std::string(TrimSpaces(userName)));
  context.table.Set(n, {std::string(TrimSpaces(password)), std::string(TrimSpaces(hint)), {}});
  return true;
}

}  // namespace keyloft
