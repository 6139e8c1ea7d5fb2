#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountRow.h"
#include "accounts/csv/CsvFormat.h"
#include "login/UserIdentity.h"
#include "store/database.h"
#include "store/seal/AccountSeal.h"

namespace keyloft::csv {

// An account that a row of the file gives, trimmed as the account dialogs
// trim, with the fields to store for it under the user's seal.
struct PlannedAccount {
  int line = 0;
  AccountRow row;
  Fields stored;
  // The same title, user name and website as an account of the list or an
  // earlier row of the file.
  bool duplicate = false;
};

// A row that gives no account, and why.
struct RefusedRow {
  int line = 0;
  std::string reason;
};

// What the user decides in the preview.
struct ImportChoices {
  bool skipRefused = false;     // import the other rows when some are refused
  bool keepDuplicates = false;  // import duplicates as well
};

// What importing a CSV file would do: the accounts its rows give, in file
// order, and the rows refused.
struct ImportPlan {
  ColumnMap columns;
  std::vector<PlannedAccount> accounts;
  std::vector<RefusedRow> refused;

  int DuplicateCount() const;
  // The accounts an import with these choices appends, in file order; none
  // when rows are refused and the choices do not skip them.
  std::vector<const PlannedAccount*> ToAppend(const ImportChoices& choices) const;
};

// Reads a CSV file of `format` (nothing: the format its header shows) and
// plans its import into a list that holds `existing`. A row is refused for a
// character Windows-1252 cannot hold, a line break outside the notes, a text
// longer than its box in the account dialogs, an empty title, more text
// than a sealed record holds, or a row that is not an account. A file that
// cannot be read as CSV, or whose header does not fit, is a keyloft::Error.
ImportPlan PlanImport(std::string_view bytes, std::optional<CsvFormat> format, std::span<const AccountRow> existing,
                      const seal::AccountSeal& seal);

// The bytes of a file the user picked; a file too big to be a list of
// accounts is an Error.
std::string ReadImportFile(const std::filesystem::path& file);

// Appends the accounts the choices select to the user file in one rewrite,
// while it is still the one with `records` records the caller knows
// (ShownUserFile::IfStillShown); false, with nothing written, when it is not.
// Nothing is written either when rows are refused and the choices do not
// skip them: that is a kErrInvalidArgument Error.
bool AppendPlanned(Database& db, ShownUserFile& user, std::int64_t records, const ImportPlan& plan,
                   const ImportChoices& choices);

}  // namespace keyloft::csv
