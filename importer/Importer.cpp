/*
 * Imports an exported user file in two calls. StartUp takes the file from the tokens, checks it,
 * refuses when the installation is full and keeps the file's first record. Import then checks the
 * password against that record and installs the user as the next one. Import relies on the
 * myKLFfile_ and userRecord_ set by a StartUp that returned true. Each failure is shown through
 * services_.messages before false, Failed or WrongPassword is returned; after a success the vault
 * program is started detached.
 */
#include "importer/Importer.h"

#include "importer/CmdLine.h"

#include <chrono>
#include "login/PasswordCheck.h"
#include "login/UserFolder.h"
#include "login/UserInstall.h"
#include "login/UserRecord.h"
#include "login/UserTable.h"
#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "platform/ProgramFiles.h"

namespace keyloft::importer {
namespace {

constexpr char kTitle[] = "Import User";

std::filesystem::path FromUtf8(const std::string& text) { return std::u8string(text.begin(), text.end()); }

}  // namespace

// Only references are kept, so db and services must outlive the Importer.
Importer::Importer(Database& db, Services& services) : db_(db), services_(services) {}

bool Importer::StartUp(const std::vector<std::string>& tokens) {
  auto& messages = services_.messages;
  const std::string file = CmdLine(tokens);
  if (file.empty()) {
    messages.Show(std::string("No exported user file was named on the command line, so there is nothing to import.") +
                      kNewLine + "Open a \".klf\" file to import its user.",
                  kTitle);
    return false;
  }
  // The file the desktop opened may be a link; Keyloft opens no link itself.
  myKLFfile_ = os::ResolvedPath(FromUtf8(file));
  WaitCursorScope wait(services_.waitCursor);
  try {
    // A refusal text from the check is shown with "Nothing was imported." and ends StartUp without
    // reading the file.
    if (const auto refusal = ExportedUserFileRefusal(db_, myKLFfile_)) {
      messages.Show(*refusal + kNewLine + "Nothing was imported.", kTitle);
      return false;
    }
    // A full installation takes no user: the password is not asked for.
    if (CountUserFiles(db_) >= kMaxUsers) {
      messages.Show(UserLimitMessage("import") + kNewLine + "Nothing was imported.", kTitle);
      return false;
    }
    // Record 1 holds the user's fields; the whole field list is kept for the password check in
    // Import, and the name and hint are taken from it.
    const Record& user = db_.ReadRecord(myKLFfile_, 1);
    userRecord_ = user.fields;
    userName_ = user.Field(kUserNameField);
    myHint_ = user.Field(kHintField);
  } catch (const std::exception& e) {
    messages.ShowFailure("\"" + file + "\" cannot be read: ", e, kTitle);
    return false;
  }
  return true;
}

ImportOutcome Importer::Import(const std::string& password) {
  auto& messages = services_.messages;
  bool right = false;
  try {
    WaitCursorScope wait(services_.waitCursor);
    // The check runs through background.Run with a zero delay, and right is read after Run
    // returns, so the check is taken as finished by then.
    services_.background.Run(std::chrono::milliseconds(0),
                             [&] { right = CheckPassword(userRecord_, password).has_value(); });
  } catch (const std::exception& e) {
    messages.ShowFailure("The password could not be checked: ", e, kTitle);
    return ImportOutcome::Failed;
  }
  // There is a single attempt: a wrong password returns WrongPassword after the message about
  // closing.
  if (!right) {
    messages.Show(std::string("That is not the correct password.") + kNewLine +
                      "This program will now close for security reasons, please try again.",
                  "Error");
    return ImportOutcome::WrongPassword;
  }
  // AddToEnd has already shown its own message when it returns nothing, so Import only reports
  // Failed.
  if (!AddToEnd()) return ImportOutcome::Failed;
  messages.Show(std::string("You have successfully imported this user!") + kNewLine + "Keyloft will now start.",
                kTitle);
  // In the home folder, which the user may write: Export proposes the
  // working folder.
  services_.programs.StartDetached(db_.AppFolder() / kVaultProgramFile, os::HomeFolder());
  return ImportOutcome::Imported;
}

std::optional<std::int32_t> Importer::AddToEnd() {
  auto& messages = services_.messages;
  WaitCursorScope wait(services_.waitCursor);
  // After the install, an empty refusal means the user was installed and installed.user is valid.
  Installation installed;
  std::optional<Error> notRecorded;
  try {
    // The database folder is created first because the installation lock is taken inside it.
    os::CreateOwnerFolder(db_.DbFolder());
    const os::InstallationLock lock(db_.DbFolder());
    installed = InstallAsNextUser(lock, db_, myKLFfile_);
    if (installed.refusal.empty()) {
      try {
        // Saving the last user is a separate step: its Error is kept for later, so that the
        // install itself still counts.
        db_.SaveLastUser(lock, installed.user);
      } catch (const Error& e) {
        // The user is installed; only the preselection in KLFVAULT is lost.
        notRecorded = e;
      }
    }
  } catch (const std::exception& e) {
    messages.ShowFailure("The user could not be imported: ", e, kTitle);
    return std::nullopt;
  }
  // Messages wait until the lock is given back: other windows may be waiting for it.
  if (!installed.refusal.empty()) {
    messages.Show(installed.refusal + kNewLine + "Nothing was imported.", kTitle);
    return std::nullopt;
  }
  // A failed last-user record is reported as an error, but the installed user is still returned
  // and the import succeeds.
  if (notRecorded)
    messages.ShowError(
        notRecorded->number(),
        std::string("The user was imported, but could not be recorded as the last user: ") + notRecorded->what(),
        kTitle);
  return installed.user;
}

}  // namespace keyloft::importer
