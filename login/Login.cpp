#include "login/Login.h"

#include <system_error>

#include "login/KlfFileType.h"
#include "login/UserFolder.h"
#include "login/UserRecord.h"
#include "platform/Error.h"
#include "store/database.h"

namespace keyloft {
namespace {

std::string Trimmed(const std::string& text) { return std::string(TrimSpaces(text)); }

}  // namespace

bool StartUp(LoginContext& context, Registry& registry) {
  WaitCursorScope wait(context.services.waitCursor);
  try {
    RegisterKlfFileType(registry, context.db.AppFolder());
  } catch (const Error& e) {
    context.services.messages.ShowError(e.number(), e.what());
    return false;
  }
  const auto folder = context.db.DbFolder();
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    context.services.messages.Show(
        "The folder \"" + folder.string() + "\" that holds the user files can neither be found nor created" +
            (ec ? ": " + ec.message() : std::string()) + "." + kNewLine + "Keyloft will now close.",
        "Keyloft");
    return false;
  }
  try {
    CloseNumberingGaps(context.db);
  } catch (const Error& e) {
    context.services.messages.ShowError(e.number(), std::string("The user files could not be renumbered: ") + e.what());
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

std::string SelectedHint(const LoginContext& context) {
  const int selected = context.list.selected();
  return selected < 0 ? std::string() : Trimmed(context.table.at(selected).hint);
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
        std::string("This user cannot log in: the user file cannot be read.") + kNewLine + slot.unreadable, "Login");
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
