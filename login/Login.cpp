/*
 * Does the login window's work on a LoginContext: start-up, filling the user list and the
 * UserTable in step, and checking passwords. List entry i and table slot i always stand for user
 * file i. Each read or write of a user file goes through IfStillShown with the identity held in
 * that slot, so a file that another window has changed is caught: the list is then loaded anew
 * through UsersChangedElsewhere instead of acting on the wrong user. Password checks run through
 * BackgroundWork, after the pause that WrongPasswordDelay sets for the user's listed name.
 */
#include "login/Login.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "login/PasswordCheck.h"
#include "login/UserRecord.h"
#include "login/UserSealing.h"
#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "shell/KlfFileType.h"
#include "store/database.h"

namespace keyloft {
namespace {

// Copies the trimmed view into a string of its own.
std::string Trimmed(const std::string& text) { return std::string(TrimSpaces(text)); }

constexpr char kOtherKeyTableReason[] =
    "Its user record does not decipher with this installation's key tables. It becomes readable again with the key "
    "table file it was written with (keytable.bin in the app folder; none for the built-in tables).";

// A seal made at lower costs than a new one gets is wrapped anew at those
// costs, under the password that just opened it: record 1 is rewritten under
// the lock, and the window knows the file by its new record 1. A failure
// leaves the old costs, and the login goes on.
void RaiseCosts(LoginContext& context, const std::filesystem::path& file, const std::string& password,
                seal::AccountSeal& seal, UserIdentity& identity) {
  try {
    IfStillShown(file, identity, {}, [&](const os::InstallationLock& lock) {
      // The seal's open form is rewrapped with its own header, so the raise works on a copy and
      // `seal` itself is untouched until it succeeds.
      seal::OpenSeal open = Rewrapped(seal.Open(), seal.Open().header);
      bool raised = false;
      context.services.background.Run(std::chrono::milliseconds(0), [&] {
        raised = RaiseSealCost(lock, context.db, file, open, password, context.sealCost);
      });
      // When RaiseSealCost reports no raise, the seal and identity stay as they were.
      if (!raised) return;
      // Both are replaced together, so later IfStillShown checks compare against the rewritten
      // record 1.
      seal = seal::AccountSeal(std::move(open), password);
      identity = UserIdentity::Read(file);
    });
  } catch (const std::exception& e) {
    // The failure is caught here, so the login still completes with the old seal.
    context.services.messages.ShowFailure("The seal of your user file could not be made stronger: ", e, "Login");
  }
}

}  // namespace

bool StartUp(LoginContext& context, Registry& registry) {
  // The wait cursor stays for the whole start-up, until this scope ends.
  WaitCursorScope wait(context.services.waitCursor);
  try {
    // A registration failure is an Error, shown with its number, and it stops the start-up.
    RegisterKlfFileType(registry, context.db.AppFolder());
  } catch (const Error& e) {
    context.services.messages.ShowError(e.number(), e.what());
    return false;
  }
  UserFolderAtStart folder = PrepareUserFolder(context.db);
  // Only a missing folder that cannot be created ends the start-up; a tidying failure is reported,
  // and the start-up goes on.
  if (const auto& e = folder.folderFailure) {
    context.services.messages.Show("The folder \"" + os::PathText(context.db.DbFolder()) +
                                       "\" that holds the user files can neither be found nor created: " + e->what() +
                                       "." + kNewLine + "Keyloft will now close.",
                                   "Keyloft");
    return false;
  }
  if (const auto& e = folder.tidyFailure)
    context.services.messages.ShowError(e->number(),
                                        std::string("The user files could not be put in order: ") + e->what());

  const std::int32_t count = ListUsers(context, std::move(folder.users));
  // A last user that is negative or past the end falls back to the first: lastUser 5 with 3 users
  // selects 0.
  if (count > 0) context.list.Select(folder.lastUser < 0 || folder.lastUser > count - 1 ? 0 : folder.lastUser);
  return true;
}

std::int32_t LoadUsers(LoginContext& context) {
  WaitCursorScope wait(context.services.waitCursor);
  return ListUsers(context, ReadUsers(context.db));
}

std::int32_t ListUsers(LoginContext& context, std::vector<ReadUser> users) {
  context.table.Clear();
  context.list.Clear();
  const auto count = static_cast<std::int32_t>(users.size());
  // With no users, the table stays empty and the list holds only the placeholder entry.
  if (count == 0) {
    context.list.ShowPlaceholder();
    return 0;
  }
  // What user i's file gives: its name for the list, and its table slot.
  const auto listed = [&](std::int32_t i, UserIdentity identity, const Record& user) -> std::string {
    // The slot gets no hint, holds the reason as its unreadable text, and is flagged
    // otherKeyTable, which LoginNow uses to refuse the login.
    if (WrittenWithOtherKeyTable(user)) {
      // Kept as it is: the right key table makes it readable again.
      context.table.Set(i, {{}, kOtherKeyTableReason, std::move(identity), true});
      return "<User " + std::to_string(i) + ": written with another key table>";
    }
    context.table.Set(i, {user.Field(kHintField), {}, std::move(identity)});
    return user.Field(kUserNameField);
  };
  // A file that does not hold a whole record is read again, for the store's
  // own error.
  for (std::int32_t i = 0; i < count; ++i) {
    ReadUser& read = users[static_cast<std::size_t>(i)];
    try {
      // When read.user is empty, the file is read again, so that ReadRecord throws the store's
      // Error for it.
      const Record& user = read.user ? *read.user : context.db.ReadRecord(context.db.UserFile(i), 1);
      context.list.Append(listed(i, std::move(read.identity), user));
    } catch (const Error& e) {
      // One damaged file must not hide the other users.
      context.list.Append("<User " + std::to_string(i) + ": file cannot be read>");
      // The slot's unreadable text carries the error number and message, and LoginNow shows it
      // when this user tries to log in.
      context.table.Set(i, {{}, "Error " + std::to_string(e.number()) + ": " + e.what(), std::move(read.identity)});
    }
  }
  return count;
}

std::string SelectedHint(const LoginContext& context) {
  const int selected = context.list.selected();
  // A negative selection gives an empty hint.
  return selected < 0 ? std::string() : Trimmed(context.table.at(selected).hint);
}

void UsersChangedElsewhere(LoginContext& context, const std::string& title) {
  context.services.messages.Show(kChangedElsewhereMessage, title);
  const int selected = context.list.selected();
  // The identity is taken before LoadUsers clears the table; with the placeholder or no selection,
  // an empty identity is used instead.
  const UserIdentity chosen =
      context.list.holdsPlaceholder() || selected < 0 ? UserIdentity{} : context.table.at(selected).identity;
  const std::int32_t count = LoadUsers(context);
  if (count == 0) return;
  std::int32_t keep = 0;
  while (keep < count && context.table.at(keep).identity != chosen) ++keep;
  context.list.Select(keep < count ? keep : 0);
}

void ListNewUser(LoginContext& context, std::int32_t n, std::string name, UserTable::Slot slot) {
  // A list that does not hold exactly n users is out of date, so it is rebuilt instead of being
  // appended to.
  if (context.list.userCount() != n) {
    LoadUsers(context);
    context.list.Select(n);
    return;
  }
  context.list.AppendSelected(std::move(name));
  context.table.Set(n, std::move(slot));
}

PasswordTry TryPassword(LoginContext& context, std::int32_t user, const std::string& password, const char* title) {
  WaitCursorScope wait(context.services.waitCursor);
  const auto file = context.db.UserFile(user);
  Fields record;
  // Record 1 is read under the lock, and only while the file is still the one listed; otherwise
  // the list is loaded anew.
  if (!IfStillShown(file, context.table.at(user).identity, {},
                    [&](const os::InstallationLock&) { record = context.db.ReadRecord(file, 1).fields; })) {
    UsersChangedElsewhere(context, title);
    return {PasswordTry::Kind::ChangedElsewhere, {}};
  }
  // The listed name keys the wrong-password count, so the pause and the tally belong to that name.
  const std::string& name = context.list.entries().at(static_cast<std::size_t>(user));
  PasswordTry tried{PasswordTry::Kind::Wrong, {}};
  // CheckPassword yields a seal only for the right password, so an empty seal means the try was
  // wrong.
  context.services.background.Run(context.wrongPasswords.PauseBefore(name),
                                  [&] { tried.seal = CheckPassword(record, password); });
  if (tried.seal) {
    tried.kind = PasswordTry::Kind::Right;
    context.wrongPasswords.Right(name);
  } else {
    context.wrongPasswords.Wrong(name);
  }
  return tried;
}

LoginOutcome LoginNow(LoginContext& context, const std::string& password) {
  auto& list = context.list;
  // The placeholder entry, or no selection at all, means there is no user to check.
  if (list.holdsPlaceholder() || list.selected() < 0) {
    context.services.messages.Show(std::string("There is no user to log into!") + kNewLine +
                                       "Please create a new user by clicking on 'Manage Users'.",
                                   "Login");
    return {LoginOutcome::Kind::NoUser};
  }
  const std::int32_t user = list.selected();
  const auto& slot = context.table.at(user);
  // A slot with unreadable text refuses the login before any password is tried.
  if (!slot.unreadable.empty()) {
    context.services.messages.Show(
        std::string("This user cannot log in: the user file ") +
            (slot.otherKeyTable ? "was written with another key table." : "cannot be read.") + kNewLine +
            slot.unreadable,
        "Login");
    return {LoginOutcome::Kind::Refused};
  }
  const auto file = context.db.UserFile(user);
  std::optional<seal::AccountSeal> seal;
  try {
    PasswordTry tried = TryPassword(context, user, password, "Login");
    if (tried.kind == PasswordTry::Kind::ChangedElsewhere) return {LoginOutcome::Kind::ChangedElsewhere};
    seal = std::move(tried.seal);
  } catch (const std::exception& e) {
    context.services.messages.ShowFailure("The user file cannot be read: ", e, "Login");
    return {LoginOutcome::Kind::Refused};
  }
  if (!seal) {
    context.services.messages.Show(
        std::string("The password you typed in is incorrect.") + kNewLine + "Please try again.", "Login");
    return {LoginOutcome::Kind::WrongPassword};
  }
  // Starts as true so that a failure to save the last user is not taken for a change made
  // elsewhere.
  bool shown = true;
  try {
    shown = IfStillShown(file, slot.identity, {},
                         [&](const os::InstallationLock& lock) { context.db.SaveLastUser(lock, user); });
  } catch (const std::exception& e) {
    // Only the preselection at the next start is lost; the login goes on, and
    // the account window checks the user file again as it loads it.
    context.services.messages.ShowFailure("The last user could not be recorded: ", e, "Login");
  }
  if (!shown) {
    UsersChangedElsewhere(context, "Login");
    return {LoginOutcome::Kind::ChangedElsewhere};
  }
  // A copy, so RaiseCosts can replace it without touching the table slot.
  UserIdentity identity = slot.identity;
  // Only sealed files have costs to raise; a classic file goes straight on to the login.
  if (seal->Sealed()) RaiseCosts(context, file, password, *seal, identity);
  return {LoginOutcome::Kind::LoggedIn, user, std::move(identity), std::move(*seal)};
}

}  // namespace keyloft
