/*
 * Connects the account window to the CSV code: it shows the open and save dialogs and the failure
 * messages, and keeps the wait cursor up while work runs. An import takes two calls. PlanFromFile
 * reads a chosen file and plans it against the list's rows and the user's seal. Import then writes
 * the chosen accounts to the database and only after that appends them to the list. Export asks
 * the user to accept the plain-text warning before it asks for a file.
 */
#include "accounts/csv/CsvTransfers.h"

#include <exception>
#include <utility>
#include <vector>

#include "accounts/csv/CsvExport.h"

namespace keyloft::csv {
namespace {

constexpr char kCsvFilter[] = "CSV Files (*.csv)|*.csv";

}  // namespace

CsvTransfers::CsvTransfers(Database& db, ShownUserFile& user, AccountList& list, Services& services)
    : db_(db), user_(user), list_(list), services_(services) {}

std::optional<ImportPlan> CsvTransfers::PlanFromFile() {
  FileDialogSettings settings;
  settings.kind = FileDialogSettings::Kind::Open;
  settings.title = kImportTitle;
  settings.filter = kCsvFilter;
  settings.defaultExtension = ".csv";
  const auto file = services_.files.Show(settings);
  if (!file) return std::nullopt;
  // The wait cursor stays up through reading and planning until the function returns, on the
  // failure path too.
  WaitCursorScope wait(services_.waitCursor);
  try {
    return PlanImport(ReadImportFile(*file), std::nullopt, list_.Rows(), user_.Seal());
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The file cannot be imported: ", e, kImportTitle);
    return std::nullopt;
  }
}

bool CsvTransfers::Import(const ImportPlan& plan, const ImportChoices& choices) {
  WaitCursorScope wait(services_.waitCursor);
  try {
    // The record count passed is the count the file must still hold for the write to go ahead;
    // false means it no longer does, and nothing was written.
    if (!AppendPlanned(db_, user_, list_.Count() + 1, plan, choices)) {
      user_.SayChangedElsewhere(services_.messages, kImportTitle);
      return false;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("Nothing was imported: ", e, kImportTitle);
    return false;
  }
  // The list gets the rows only after the file has taken them, in the same file order from
  // ToAppend, so that list and file agree.
  std::vector<AccountRow> rows;
  for (const PlannedAccount* a : plan.ToAppend(choices)) rows.push_back(a->row);
  list_.Append(std::move(rows));
  return true;
}

void CsvTransfers::Export() {
  const auto answer = services_.messages.Show(
      "The CSV file holds every account with its password as plain text: anyone who can read the file can read "
      "them. Keep it only as long as you need it, and delete it afterwards.\r\n\r\nExport the accounts?",
      kExportTitle, MessageBox::Buttons::YesNo);
  // Any answer but Yes, such as closing the box, ends the export before any file dialog appears.
  if (answer != MessageBox::Answer::Yes) return;
  FileDialogSettings settings;
  settings.kind = FileDialogSettings::Kind::Save;
  settings.title = kExportTitle;
  settings.proposedName = "Keyloft accounts.csv";
  settings.filter = kCsvFilter;
  settings.defaultExtension = ".csv";
  const auto file = services_.files.Show(settings);
  if (!file) return;
  WaitCursorScope wait(services_.waitCursor);
  try {
    WriteCsvExport(*file, list_.Rows());
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The accounts were not exported: ", e, kExportTitle);
  }
}

}  // namespace keyloft::csv
