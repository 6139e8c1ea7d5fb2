/*
 * Checks and writes one account record, then changes one list row. Both saves trim the typed texts
 * and go through Write. Write refuses a blank title or an unstorable field with a message, seals
 * the fields, and writes under IfStillShown. The list changes only when the outcome is Saved.
 * ReadForEdit reads and opens one record under the same guard.
 */
#include "accounts/AccountSaves.h"

#include <string>
#include <utility>

#include "store/StorableFields.h"

namespace keyloft {

AccountSaves::AccountSaves(Database& db, ShownUserFile& user, AccountList& list, Services& services)
    : db_(db), user_(user), list_(list), services_(services) {}

SaveOutcome AccountSaves::Write(const AccountRow& row, std::int32_t record, const char* dialogTitle) {
  // The title is checked after trimming, so a title of only spaces counts as blank.
  if (row[Column::Title].empty()) {
    services_.messages.Show("The 'Display Title' field is blank.", dialogTitle);
    return SaveOutcome::BlankTitle;
  }
  if (const auto problem = UnstorableField({{"Display Title", row[Column::Title]},
                                            {"User Name", row[Column::UserName]},
                                            {"Password", row[Column::Password]},
                                            {"E-Mail", row[Column::Email]},
                                            {"Website", row[Column::Website]},
                                            {"Notes", row[Column::Notes]}})) {
    services_.messages.Show(*problem, dialogTitle);
    return SaveOutcome::Refused;
  }
  WaitCursorScope wait(services_.waitCursor);
  try {
    // A sealed account that would not fit is refused before the lock is taken.
    const Fields stored = user_.Seal().Stored(RecordFromRow(row));
    // Count() + 1 is the record count the file must still hold: the user's record plus one per
    // row.
    if (!user_.IfStillShown(list_.Count() + 1, [&](const os::InstallationLock& lock) {
          db_.WriteRecord(lock, stored, user_.Path(), record);
        })) {
      user_.SayChangedElsewhere(services_.messages, dialogTitle);
      return SaveOutcome::ChangedElsewhere;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The account could not be saved: ", e, dialogTitle);
    return SaveOutcome::Refused;
  }
  return SaveOutcome::Saved;
}

SaveOutcome AccountSaves::AppendAccount(const AccountRow& typed) {
  AccountRow row = Trimmed(typed);
  // With 3 rows in records 2 to 4, the new record is 5.
  const SaveOutcome outcome = Write(row, list_.Count() + 2, "New Account");
  // The trimmed row is appended only after the write succeeded.
  if (outcome == SaveOutcome::Saved) list_.Append(std::move(row));
  return outcome;
}

std::optional<AccountRow> AccountSaves::ReadForEdit(int r) {
  WaitCursorScope wait(services_.waitCursor);
  std::optional<AccountRow> row;
  try {
    // Record r + 1 is row r only while the file is the one the list shows.
    if (!user_.IfStillShown(list_.Count() + 1, [&](const os::InstallationLock&) {
          // The record is opened under its own number; row 1 is record 2.
          row = RowFromRecord(user_.Seal().Opened(db_.ReadRecord(user_.Path(), r + 1).fields, r + 1));
        })) {
      user_.SayChangedElsewhere(services_.messages, "Edit Account");
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The account could not be read: ", e, "Edit Account");
    return std::nullopt;
  }
  return row;
}

SaveOutcome AccountSaves::SaveEdit(int r, const AccountRow& typed) {
  AccountRow row = Trimmed(typed);
  const SaveOutcome outcome = Write(row, r + 1, "Edit Account");
  // The row is replaced only after record r + 1 was rewritten.
  if (outcome == SaveOutcome::Saved) list_.Replace(r, std::move(row));
  return outcome;
}

}  // namespace keyloft
