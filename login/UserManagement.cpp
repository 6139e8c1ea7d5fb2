/*
 * Carries out the login window's delete, export and import of users, asking through the context's
 * message boxes and file dialogs. Delete and export work on the selected slot of the user table,
 * and do their file work under the installation lock only while the file still holds the identity
 * the list was loaded with. When it no longer does, the list is loaded anew through
 * UsersChangedElsewhere. Import takes the lock itself to install and then read the new user.
 * Failures of the file work are shown as messages rather than passed on.
 */
#include "login/UserManagement.h"

#include "login/ExportName.h"
#include "login/Login.h"
#include "login/UserFileCopy.h"
#include "login/UserFolder.h"
#include "login/UserInstall.h"
#include "login/UserRecord.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "store/database.h"

namespace keyloft {
namespace {

FileDialogSettings TransferDialog(FileDialogSettings::Kind kind, std::string title, std::string proposedName) {
  FileDialogSettings settings;
  settings.kind = kind;
  settings.title = std::move(title);
  settings.proposedName = std::move(proposedName);
  settings.filter = kExportedUserFilter;
  settings.defaultExtension = ".klf";
  // Only the save dialog asks before replacing; the export then overwrites the chosen file through
  // CopyReplacing.
  settings.askBeforeReplacing = kind == FileDialogSettings::Kind::Save;
  return settings;
}

}  // namespace

DeleteOutcome DeleteUser(LoginContext& context, const std::string& password) {
  auto& messages = context.services.messages;
  const std::int32_t p = context.list.selected();
  const auto& slot = context.table.at(p);
  // Such a file is refused before any password or confirmation is asked.
  if (slot.otherKeyTable) {
    messages.Show(std::string("This user cannot be deleted here: the user file was written with another key table.") +
                      kNewLine + slot.unreadable,
                  "Delete User");
    return DeleteOutcome::Kept;
  }
  // A file that cannot be read has no password to check; both questions say so.
  const bool unreadable = !slot.unreadable.empty();
  if (!unreadable) {
    PasswordTry::Kind tried = PasswordTry::Kind::Wrong;
    try {
      tried = TryPassword(context, p, password, "Delete User").kind;
    } catch (const std::exception& e) {
      messages.ShowFailure("The user file cannot be read: ", e, "Delete User");
      return DeleteOutcome::Kept;
    }
    if (tried == PasswordTry::Kind::ChangedElsewhere) return DeleteOutcome::ChangedElsewhere;
    // Only a right password goes on to the two confirmations.
    if (tried == PasswordTry::Kind::Wrong) {
      messages.Show(std::string("You have entered an incorrect password!") + kNewLine +
                        "Please fill in the correct password to delete this user.",
                    "Delete User");
      return DeleteOutcome::WrongPassword;
    }
  }
  // Added to both confirmations, so a user deleted without a password check is told so twice.
  const std::string unchecked =
      unreadable ? std::string("Its user file cannot be read, so its password cannot be checked.") + kNewLine : "";
  const std::string name(TrimSpaces(context.list.entries().at(static_cast<std::size_t>(p))));
  if (messages.Show("This will delete " + name + "!" + kNewLine + unchecked + "Are you sure you want to continue?",
                    "Delete User", MessageBox::Buttons::YesNo) != MessageBox::Answer::Yes)
    return DeleteOutcome::Kept;
  if (messages.Show(
          std::string("This will delete the user and all of it's contents!") + kNewLine + unchecked + "Are you sure?",
          "Delete User", MessageBox::Buttons::YesNo) != MessageBox::Answer::Yes)
    return DeleteOutcome::Kept;

  // Starts true so that a thrown failure, already reported, falls through to reloading the list
  // rather than to the changed-elsewhere path.
  bool shown = true;
  try {
    WaitCursorScope wait(context.services.waitCursor);
    const auto file = context.db.UserFile(p);
    // The later users are counted afresh: another window may have added some.
    shown = IfStillShown(file, slot.identity, {}, [&](const os::InstallationLock& lock) {
      // The count is taken inside the lock, so users added by another window before it are among
      // those that move down.
      context.db.DeleteUserFile(lock, file, p, CountUserFiles(context.db));
    });
  } catch (const std::exception& e) {
    messages.ShowFailure("The user could not be deleted: ", e, "Delete User");
  }
  if (!shown) {
    UsersChangedElsewhere(context, "Delete User");
    return DeleteOutcome::ChangedElsewhere;
  }
  // The folder may have changed either way: the list follows what is there now.
  if (LoadUsers(context) > 0) context.list.Select(static_cast<int>(context.list.entries().size()) - 1);
  return DeleteOutcome::Deleted;
}

void ExportUser(LoginContext& context) {
  const std::int32_t p = context.list.selected();
  const auto& slot = context.table.at(p);
  // When the file could not be read, the listed name is not used and the proposal falls back to
  // the number, e.g. "User 3".
  const std::string proposed =
      slot.unreadable.empty() ? ProposedExportName(TrimSpaces(context.list.entries().at(static_cast<std::size_t>(p))))
                              : "User " + std::to_string(p);
  const auto target =
      context.services.files.Show(TransferDialog(FileDialogSettings::Kind::Save, "Export User", proposed));
  if (!target) return;
  bool shown = true;
  try {
    WaitCursorScope wait(context.services.waitCursor);
    const auto file = context.db.UserFile(p);
    // The copy runs under the lock, so it reads the file whole while it is still the one the list
    // shows.
    shown = IfStillShown(file, slot.identity, {}, [&](const os::InstallationLock&) { CopyReplacing(file, *target); });
  } catch (const std::exception& e) {
    context.services.messages.ShowFailure("The user could not be exported: ", e, "Export");
    return;
  }
  if (!shown) {
    UsersChangedElsewhere(context, "Export");
    return;
  }
  context.services.messages.Show(std::string("Successfully Exported!") + kNewLine +
                                     "However, if you want to remove the User from the list you need to delete it.",
                                 "Export");
}

void ImportUser(LoginContext& context, const std::function<void()>& showList) {
  auto& messages = context.services.messages;
  auto source = context.services.files.Show(TransferDialog(FileDialogSettings::Kind::Open, "Import User", ""));
  if (!source) return;
  // The chosen file may be a link; Keyloft opens no link itself.
  source = os::ResolvedPath(*source);
  try {
    WaitCursorScope wait(context.services.waitCursor);
    Installation installed;
    UserTable::Slot slot;
    std::string name;
    {
      // One lock covers the install and the read of the new file, so the identity, name and hint
      // come from the file as it was just written.
      const os::InstallationLock lock(context.db.DbFolder());
      installed = InstallAsNextUser(lock, context.db, *source);
      if (installed.refusal.empty()) {
        const auto file = context.db.UserFile(installed.user);
        // Only identity and hint are set in the fresh slot here; ListNewUser receives it with the
        // trimmed name.
        slot.identity = UserIdentity::Read(file);
        const Record& user = context.db.ReadRecord(file, 1);
        name = TrimSpaces(user.Field(kUserNameField));
        slot.hint = user.Field(kHintField);
      }
    }
    // The refusal is shown after the lock's scope has ended, so no message box waits while the
    // lock is held.
    if (!installed.refusal.empty()) {
      messages.Show(installed.refusal, "Import");
      return;
    }
    ListNewUser(context, installed.user, std::move(name), std::move(slot));
  } catch (const std::exception& e) {
    messages.ShowFailure("The user could not be imported: ", e, "Import");
    return;
  }
  // Reached only when the install and ListNewUser succeeded, so the list is shown before the
  // success message.
  showList();
  messages.Show("Import Successful!", "Import");
}

}  // namespace keyloft
