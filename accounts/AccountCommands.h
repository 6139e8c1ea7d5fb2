#pragma once

#include <filesystem>

#include "accounts/AccountList.h"
#include "accounts/SecretClipboard.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// The commands of the account window that act on the row SelectedRow or open
// something outside the program. They take their texts from the list, not
// from the file; only deleting changes the file.
class AccountCommands {
 public:
  AccountCommands(Database& db, std::filesystem::path userFile, AccountList& list, Services& services,
                  SecretClipboard& clipboard);

  // Asks, then removes record SelectedRow + 1 and its row, and disables the
  // row commands. When the store fails, a message says so and nothing changes.
  void Delete();
  // Copies the user name, password, e-mail address or website of SelectedRow.
  // True when a password went to the clipboard: the caller clears it after
  // SecretClipboard::kSecretLifetime.
  bool Copy(Column column);
  void SendEmail();
  // Opens the stored website if it is a web address; otherwise says why not.
  void VisitWebsite();
  void OpenPdfManual();
  void OpenTextManual();
  void VisitHomepage();

 private:
  const AccountRow& Selected() const { return list_.Row(list_.SelectedRow()); }

  Database& db_;
  std::filesystem::path userFile_;
  AccountList& list_;
  Services& services_;
  SecretClipboard& clipboard_;
};

}  // namespace keyloft
