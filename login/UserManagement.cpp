#include "login/UserManagement.h"

#include "login/Login.h"
#include "login/UserFileCopy.h"
#include "login/UserInstall.h"
#include "login/UserRecord.h"
#include "platform/Error.h"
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
  settings.askBeforeReplacing = kind == FileDialogSettings::Kind::Save;
  return settings;
}

}  // namespace

DeleteOutcome DeleteUser(LoginContext& context, const std::string& password) {
  auto& messages = context.services.messages;
  const std::int32_t p = context.list.selected();
  const auto& slot = context.table.at(p);
  if (!slot.unreadable.empty()) {
    messages.Show(std::string("This user's file cannot be read, so its password cannot be checked and the user "
                              "cannot be deleted here.") +
                      kNewLine + slot.unreadable,
                  "Delete User");
    return DeleteOutcome::Kept;
  }
  if (TrimSpaces(password) != TrimSpaces(slot.password)) {
    messages.Show(std::string("You have entered an incorrect password!") + kNewLine +
                      "Please fill in the correct password to delete this user.",
                  "Delete User");
    return DeleteOutcome::WrongPassword;
  }
  const std::string name(TrimSpaces(context.list.entries().at(static_cast<std::size_t>(p))));
  if (messages.Show("This will delete " + name + "!" + kNewLine + "Are you sure you want to continue?", "Delete User",
                    MessageBox::Buttons::YesNo) != MessageBox::Answer::Yes)
    return DeleteOutcome::Kept;
  if (messages.Show(std::string("This will delete the user and all of it's contents!") + kNewLine + "Are you sure?",
                    "Delete User", MessageBox::Buttons::YesNo) != MessageBox::Answer::Yes)
    return DeleteOutcome::Kept;

  try {
    WaitCursorScope wait(context.services.waitCursor);
    context.db.DeleteUserFile(context.db.UserFile(p), p, static_cast<std::int32_t>(context.list.entries().size()));
  } catch (const Error& e) {
    messages.ShowError(e.number(), std::string("The user could not be deleted completely: ") + e.what(), "Delete User");
  }
  // The folder has changed either way: the list follows what is there now.
  if (LoadUsers(context) > 0) context.list.Select(static_cast<int>(context.list.entries().size()) - 1);
  return DeleteOutcome::Deleted;
}

void ExportUser(LoginContext& context) {
  const std::int32_t p = context.list.selected();
  const auto& slot = context.table.at(p);
  const std::string proposed = slot.unreadable.empty()
                                   ? std::string(TrimSpaces(context.list.entries().at(static_cast<std::size_t>(p))))
                                   : "User " + std::to_string(p);
  const auto target =
      context.services.files.Show(TransferDialog(FileDialogSettings::Kind::Save, "Export User", proposed));
  if (!target) return;
  try {
    WaitCursorScope wait(context.services.waitCursor);
    CopyReplacing(context.db.UserFile(p), *target);
  } catch (const Error& e) {
    context.services.messages.ShowError(e.number(), std::string("The user could not be exported: ") + e.what(),
                                        "Export");
    return;
  }
  context.services.messages.Show(std::string("Successfully Exported!") + kNewLine +
                                     "However, if you want to remove the User from the list you need to delete it.",
                                 "Export");
}

void ImportUser(LoginContext& context) {
  auto& messages = context.services.messages;
  const auto source = context.services.files.Show(TransferDialog(FileDialogSettings::Kind::Open, "Import User", ""));
  if (!source) return;
  try {
    WaitCursorScope wait(context.services.waitCursor);
    const os::InstallationLock lock(context.db.DbFolder());
    const Installation installed = InstallAsNextUser(lock, context.db, *source);
    if (!installed.refusal.empty()) {
      messages.Show(installed.refusal, "Import");
      return;
    }
    const Record& user = context.db.ReadRecord(context.db.UserFile(installed.user), 1);
    context.list.AppendSelected(std::string(TrimSpaces(user.Field(kUserNameField))));
    context.table.Set(installed.user, {user.Field(kPasswordField), user.Field(kHintField), {}});
  } catch (const Error& e) {
    messages.ShowError(e.number(), std::string("The user could not be imported: ") + e.what(), "Import");
    return;
  }
  messages.Show("Import Successful!", "Import");
}

}  // namespace keyloft
