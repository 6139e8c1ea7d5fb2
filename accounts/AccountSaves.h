#pragma once

#include <cstdint>
#include <optional>

#include "accounts/AccountList.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// What a save of the new-account or edit-account dialog came to. Saved and
// ChangedElsewhere close the dialog; otherwise a message has been shown and
// the dialog keeps what was typed. Nothing is written unless Saved.
enum class SaveOutcome { Saved, BlankTitle, Refused, ChangedElsewhere };

// The saves of the two account dialogs: each writes one record and then
// changes one row of the list, never reloading it. A write happens only
// while the user file still holds the user and the records the list shows.
class AccountSaves {
 public:
  AccountSaves(Database& db, ShownUserFile& user, AccountList& list, Services& services);

  // Appends the typed account (trimmed) as the record behind the last one and
  // as the last row. The first account of an empty list enables the row
  // commands and becomes SelectedRow.
  SaveOutcome AppendAccount(const AccountRow& typed);

  // The account of row r as the file holds it, for the edit-account dialog;
  // nothing, after a message, when it cannot be read or the file is no
  // longer the one the list shows.
  std::optional<AccountRow> ReadForEdit(int r);
  // Rewrites record r + 1 in place with the typed account (trimmed) and
  // replaces row r.
  SaveOutcome SaveEdit(int r, const AccountRow& typed);

 private:
  // The blank-title and storable-character checks, then the write.
  SaveOutcome Write(const AccountRow& row, std::int32_t record, const char* dialogTitle);

  Database& db_;
  ShownUserFile& user_;
  AccountList& list_;
  Services& services_;
};

}  // namespace keyloft
