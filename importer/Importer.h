#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "store/database.h"

namespace keyloft::importer {

// What the "Import" button came to. The window closes after it, whatever it
// was: there is no second try.
enum class ImportOutcome {
  Imported,       // installed, recorded as the last user, and KLFVAULT started
  WrongPassword,  // told so; nothing was written
  Failed,         // told why; nothing was written
};

// One run of the importer: the exported user file named on the command line,
// its user record as read at start-up, and the one try at its password.
class Importer {
 public:
  Importer(Database& db, Services& services);

  // The start-up read: `myKLFfile` from the command-line tokens, checked as
  // KLFVAULT's import checks a file, and its user record. False after a
  // message that says why nothing can be imported; the program then ends
  // with nothing written.
  bool StartUp(const std::vector<std::string>& tokens);

  const std::filesystem::path& myKLFfile() const { return myKLFfile_; }
  const std::string& userName() const { return userName_; }
  const std::string& myHint() const { return myHint_; }

  // Checks the typed password against the user record read at start-up: the
  // stored one of a classic file, both trimmed, exactly; the seal of a sealed
  // one (a key derivation, through BackgroundWork). When it is right: AddToEnd, the success message, and then KLFVAULT
  // starts from the app folder. Otherwise: the wrong-password message.
  ImportOutcome Import(const std::string& password);

  // Installs the file as the next user, never replacing a user file, and
  // records that user as the last user, all under the installation lock.
  // The new user's number, or nothing after a message.
  std::optional<std::int32_t> AddToEnd();

 private:
  Database& db_;
  Services& services_;
  std::filesystem::path myKLFfile_;
  Fields userRecord_;
  std::string userName_;
  std::string myHint_;
};

}  // namespace keyloft::importer
