#pragma once

#include <optional>

#include "accounts/AccountList.h"
#include "accounts/csv/ImportPlan.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft::csv {

// The account window's CSV import and export: it asks for the files, shows
// every failure once, and keeps the list as the file is.
class CsvTransfers {
 public:
  CsvTransfers(Database& db, ShownUserFile& user, AccountList& list, Services& services);

  // Asks for a CSV file and plans its import into the list; nothing, after a
  // message, when the file cannot be read or is no CSV file Keyloft imports,
  // or when the user cancels.
  std::optional<ImportPlan> PlanFromFile();

  // Appends the accounts the choices select to the file and then to the
  // list. False, after a message, when nothing was written: rows are refused
  // and not skipped, the write failed, or the file was changed elsewhere.
  bool Import(const ImportPlan& plan, const ImportChoices& choices);

  // Warns that the file will be plain text, asks for a new file and writes
  // every account of the list to it.
  void Export();

 private:
  Database& db_;
  ShownUserFile& user_;
  AccountList& list_;
  Services& services_;
};

// Titles of the message boxes.
inline constexpr char kImportTitle[] = "Import Accounts from CSV";
inline constexpr char kExportTitle[] = "Export Accounts to CSV";

}  // namespace keyloft::csv
