#include "login/Login.h"

#include "login/UserFolder.h"
#include "login/UserRecord.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/database.h"

namespace keyloft {
namespace {

std::string Trimmed(const std::string& text) { return std::string(TrimSpaces(text)); }

constexpr char kOtherKeyTableReason[] =
    "Its user record does not decipher with this installation's key tables. It becomes readable again with the key "
    "table file it was written with (keytable.bin in the app folder; none for the built-in tables).";

}  // namespace

bool StartUp(LoginContext& context) {
  WaitCursorScope wait(context.services.waitCursor);
  const auto folder = context.db.DbFolder();
  try {
    os::CreateOwnerFolder(folder);
  } catch (const Error& e) {
    context.services.messages.Show("The folder \"" + folder.string() +
                                       "\" that holds the user files can neither be found nor created: " + e.what() +
                                       "." + kNewLine + "Keyloft will now close.",
                                   "Keyloft");
    return false;
  }
  try {
    os::InstallationLock lock(folder);
    TidyUserFolder(context.db);
  } catch (const Error& e) {
    context.services.messages.ShowError(e.number(),
                                        std::string("The user files could not be put in order: ") + e.what());
  }

  const std::int32_t count = LoadUsers(context);
  if (count > 0) {
    std::int32_t last = 0;
    try {
      last = context.db.LoadLastUser();
    } catch (const Error&) {
      // An unreadable `id` file only loses the preselection.
    }
    context.list.Select(last < 0 || last > count - 1 ? 0 : last);
  }
  return true;
}

std::int32_t LoadUsers(LoginContext& context) {
  WaitCursorScope wait(context.services.waitCursor);
  context.table.Clear();
  context.list.Clear();
  const std::int32_t count = std::min(CountUserFiles(context.db), static_cast<std::int32_t>(kMaxUsers));
  if (count == 0) {
    context.list.ShowPlaceholder();
    return 0;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    try {
      const Record& user = context.db.ReadRecord(context.db.UserFile(i), 1);
      if (WrittenWithOtherKeyTable(user)) {
        // Kept as it is: the right key table makes it readable again.
        context.list.Append("<User " + std::to_string(i) + ": written with another key table>");
        context.table.Set(i, {{}, {}, kOtherKeyTableReason, true});
        continue;
      }
      context.list.Append(user.Field(kUserNameField));
      context.table.Set(i, {user.Field(kPasswordField), user.Field(kHintField), {}});
    } catch (const Error& e) {
      // One damaged file must not hide the other users.
      context.list.Append("<User " + std::to_string(i) + ": file cannot be read>");
      context.table.Set(i, {{}, {}, "Error " + std::to_string(e.number()) + ": " + e.what()});
    }
  }
  return count;
}

LoginOutcome LoginNow(LoginContext& context, const std::string& password) {
  auto& list = context.list;
  if (list.holdsPlaceholder() || list.selected() < 0) {
    context.services.messages.Show(std::string("There is no user to log into!") + kNewLine +
                                       "Please create a new user by clicking on 'Manage Users'.",
                                   "Login");
    return {LoginOutcome::Kind::NoUser};
  }
  const std::int32_t user = list.selected();
  const auto& slot = context.table.at(user);
  if (!slot.unreadable.empty()) {
    context.services.messages.Show(
        std::string("This user cannot log in: the user file ") +
            (slot.otherKeyTable ? "was written with another key table." : "cannot be read.") + kNewLine +
            slot.unreadable,
        "Login");
    return {LoginOutcome::Kind::Refused};
  }
  if (Trimmed(slot.password) != Trimmed(password)) {
    context.services.messages.Show(
        std::string("The password you typed in is incorrect.") + kNewLine + "Please try again.", "Login");
    return {LoginOutcome::Kind::WrongPassword};
  }
  try {
    context.db.SaveLastUser(user);
  } catch (const Error& e) {
    // Only the preselection at the next start is lost; the login goes on.
    context.services.messages.ShowError(e.number(), std::string("The last user could not be recorded: ") + e.what(),
                                        "Login");
  }
  return {LoginOutcome::Kind::LoggedIn, user};
}

}  // namespace keyloft
