#pragma once

#include "accounts/AccountList.h"
#include "accounts/SecretClipboard.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// The commands of the account window that act on the row SelectedRow or open
// something outside the program. They take their texts from the list, not
// from the file; only deleting changes the file.
class AccountCommands {
 public:
  AccountCommands(Database& db, ShownUserFile& user, AccountList& list, Services& services, SecretClipboard& clipboard);

  // Asks, then removes record SelectedRow + 1 and its row, and disables the
  // row commands. When the store fails, or the user file no longer holds the
  // user and the records the list shows, a message says so and the list does
  // not change.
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
  ShownUserFile& user_;
  AccountList& list_;
  Services& services_;
  SecretClipboard& clipboard_;
};

}  // namespace keyloft
