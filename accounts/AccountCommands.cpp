/*
 * Carries out the account window's commands on the selected row. Deleting changes the user file
 * under its installation lock before the list row goes. Copying hands the cell text to the
 * clipboard. The open commands pass a mailto target, a checked website, a manual file or the
 * homepage to the shell. Each row command reads the row through Selected(), so SelectedRow must
 * name an existing row when one is called.
 */
#include "accounts/AccountCommands.h"

#include <string>

#include "accounts/AboutInfo.h"
#include "accounts/ShellTargets.h"

namespace keyloft {

AccountCommands::AccountCommands(Database& db, ShownUserFile& user, AccountList& list, Services& services,
                                 SecretClipboard& clipboard)
    : db_(db), user_(user), list_(list), services_(services), clipboard_(clipboard) {}

void AccountCommands::Delete() {
  const int row = list_.SelectedRow();
  const std::string question = "Are you sure you want to delete " + std::string(Selected()[Column::Title]) + "?";
  if (services_.messages.Show(question, "Delete Account", MessageBox::Buttons::YesNo) != MessageBox::Answer::Yes)
    return;
  WaitCursorScope wait(services_.waitCursor);
  try {
    // Count() + 1 is the record count the file must still hold: the user's record plus one per
    // row. Row r is record r + 1, so row 3 deletes record 4.
    if (!user_.IfStillShown(list_.Count() + 1,
                            [&](const os::InstallationLock& lock) { db_.DeleteRecord(lock, user_.Path(), row + 1); })) {
      user_.SayChangedElsewhere(services_.messages, "Delete Account");
      return;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The account could not be deleted: ", e, "Delete Account");
    return;
  }
  // The row goes only after the store succeeded, so a failed or refused delete leaves the list
  // matching the file.
  list_.Remove(row);
  // The commands stay off until a row is clicked, even when rows remain.
  list_.SetRowCommandsEnabled(false);
}

bool AccountCommands::Copy(Column column) {
  // Only the password column counts as secret; the return value tells the caller to schedule the
  // clipboard clear.
  const bool secret = column == Column::Password;
  clipboard_.Put(std::string(Selected()[column]), secret);
  return secret;
}

void AccountCommands::SendEmail() { services_.shell.OpenUrl(MailtoTarget(Selected()[Column::Email])); }

void AccountCommands::VisitWebsite() {
  const std::string website(Selected()[Column::Website]);
  if (website.empty()) {
    services_.messages.Show("This account has no website.", "Visit Website");
    return;
  }
  // An empty result means the text is not an accepted web address, and nothing is opened.
  const auto target = WebsiteTarget(website);
  if (!target) {
    services_.messages.Show(std::string("The stored website is not a web address, so it is not opened:") + kNewLine +
                                website + kNewLine + kNewLine +
                                "Only http and https addresses, or host names such as www.example.org, are "
                                "opened.",
                            "Visit Website");
    return;
  }
  services_.shell.OpenUrl(*target);
}

// Both manuals are looked for in the application folder.
void AccountCommands::OpenPdfManual() { services_.shell.OpenFile(db_.AppFolder() / "Manual.pdf"); }

void AccountCommands::OpenTextManual() { services_.shell.OpenFile(db_.AppFolder() / "Readme.txt"); }

void AccountCommands::VisitHomepage() { services_.shell.OpenUrl(HomepageAddress()); }

}  // namespace keyloft
