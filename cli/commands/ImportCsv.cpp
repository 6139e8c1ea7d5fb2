// klf import-csv: the accounts of a CSV file, with what the window's preview
// shows, appended in one rewrite.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "accounts/csv/CsvTransfers.h"
#include "accounts/csv/ImportPlan.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Options.h"
#include "cli/UserAccounts.h"

namespace keyloft::cli {
namespace {

// The count and the noun agree: Counted(1, "row", "rows") gives "1 row", and Counted(3, "row",
// "rows") gives "3 rows".
std::string Counted(std::size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The format --format names: nothing for "auto" or no option. The generic
// format goes by "generic" and by the CSV library's own name for it.
std::optional<csv::CsvFormat> FormatOption(const Arguments& args) {
  const auto key = args.Value("format");
  if (!key || *key == "auto") return std::nullopt;
  // Any other name goes to FormatFromKey, and a name it does not know is a usage failure.
  if (*key == "generic") return csv::CsvFormat::Generic;
  if (const auto format = csv::FormatFromKey(*key)) return format;
  throw UsageFailure("\"" + *key + "\" is no CSV format: give auto, keepassxc, bitwarden, chrome, firefox or generic.");
}

// What the window's preview shows of the plan, and what the choices make of it.
void PrintPlan(const csv::ImportPlan& plan, const csv::ImportChoices& choices) {
  // The row count adds the accepted rows to the refused ones, so it covers every account row the
  // file gave.
  std::cout << "The file is a " << csv::FormatTitle(plan.columns.format) << " CSV file with "
            << Counted(plan.accounts.size() + plan.refused.size(), "row", "rows") << " of accounts.\nColumns:\n";
  for (const std::string& line : plan.columns.Description()) std::cout << "  " << line << '\n';
  if (!plan.refused.empty()) {
    std::cout << "Refused rows (" << plan.refused.size() << "), which give no account:\n";
    for (const csv::RefusedRow& row : plan.refused) std::cout << "  Line " << row.line << ": " << row.reason << '\n';
  }
  // The duplicates are flagged on the planned accounts; their count decides whether this section
  // is printed at all.
  if (plan.DuplicateCount() > 0) {
    std::cout << "Duplicates (" << plan.DuplicateCount()
              << "): the same title, user name and website as an account before them:\n";
    for (const csv::PlannedAccount& a : plan.accounts) {
      if (a.duplicate)
        std::cout << "  Line " << a.line << ": " << a.row[Column::Title] << " (" << a.row[Column::UserName] << ")\n";
    }
  }
  // While refused rows are not skipped, the summary says that nothing can be imported instead of
  // giving a count; the run then ends through RefusedRows.
  if (!plan.refused.empty() && !choices.skipRefused)
    std::cout << "Nothing can be imported while rows are refused.\n";
  else
    std::cout << "The import adds " << Counted(plan.ToAppend(choices).size(), "account", "accounts")
              << " to the end of the list.\n";
}

// The Failure that ends a run whose file has refused rows not skipped.
Failure RefusedRows(const csv::ImportPlan& plan) {
  // Each refused line and its reason are repeated in the failure, so they also appear among the
  // error messages on standard error, not only in the plan on standard output.
  std::string message = "Nothing was imported: the CSV file has " +
                        Counted(plan.refused.size(), "refused row", "refused rows") +
                        ". Correct the file, or give --skip-refused to import the other rows.";
  for (const csv::RefusedRow& row : plan.refused) message += "\n  Line " + std::to_string(row.line) + ": " + row.reason;
  // Refused rows end the run with the status that the help calls 1, not with the usage status.
  return Failure(kExitNothingFound, kErrInvalidArgument, message);
}

}  // namespace

Command ImportCsvCommand() {
  return {"import-csv",
          "USER FILE",
          "Import the accounts of a CSV file into USER. The file may come from KeePassXC, Bitwarden, Chrome (or "
          "Chromium or Edge) or Firefox, or be a generic file whose header names the six fields, as export-csv writes "
          "it. klf prints the format, which column gives which field, each refused row with its line number and "
          "reason, and each account that is there already (the same title, user name and website). Nothing is "
          "written while a row is refused, unless --skip-refused is given; accounts there already are skipped unless "
          "--keep-duplicates is given. Exit status 1 when rows are refused and not skipped.",
          2,
          2,
          {kPasswordStdinOption,
           {"format", "NAME",
            "read the file as auto (known by its header, the default), keepassxc, bitwarden, chrome, "
            "firefox or generic (also called keyloft)"},
           {"dry-run", "", "only show what the import would do; write nothing"},
           {"skip-refused", "", "import the other rows when some are refused"},
           {"keep-duplicates", "", "import the accounts that are there already too"}},
          [](const Invocation& run) {
            const auto& args = run.args;
            // The format is checked before the installation is opened, so a bad --format fails
            // without a login prompt.
            const std::optional<csv::CsvFormat> format = FormatOption(args);
            const csv::ImportChoices choices{args.Has("skip-refused"), args.Has("keep-duplicates")};
            Installation installation(run.appFolder);
            // The user is found and the file is read before the login, so a missing user or an
            // unreadable file ends the run before any password is asked for.
            const std::int32_t user = installation.FindUser(args.Positional()[0]);
            const std::string bytes = csv::ReadImportFile(args.Positional()[1]);
            PasswordInput passwords(args.Has("password-stdin"));
            UserAccounts accounts(installation, installation.LogIn(user, passwords));
            // The stored rows are passed in, so accounts that are already there can be found as
            // duplicates.
            const csv::ImportPlan plan = PlanImport(bytes, format, accounts.list().Rows(), accounts.user().Seal());
            // The plan is printed before any check that may end the run, so refused imports and
            // dry runs still show it.
            PrintPlan(plan, choices);
            // This check comes before the dry-run check, so a dry run with refused rows not
            // skipped still ends with status 1.
            if (!plan.refused.empty() && !choices.skipRefused) throw RefusedRows(plan);
            if (args.Has("dry-run")) {
              std::cerr << "klf: A dry run: nothing was written.\n";
              return kExitDone;
            }
            // Count() + 1 is the row after the last one. AppendPlanned writes every planned
            // account in one rewrite and returns false when it could not, which is taken to mean
            // the file changed elsewhere.
            if (!csv::AppendPlanned(installation.db(), accounts.user(), accounts.list().Count() + 1, plan, choices)) {
              // The changed-elsewhere message is shown through the services first, so the Refused
              // failure that follows carries no message of its own.
              accounts.user().SayChangedElsewhere(installation.terminal().services().messages, csv::kImportTitle);
              throw installation.terminal().Refused();
            }
            // ToAppend with the same choices gives the same count that PrintPlan showed.
            std::cerr << "klf: Imported " << Counted(plan.ToAppend(choices).size(), "account", "accounts") << ".\n";
            return kExitDone;
          }};
}

}  // namespace keyloft::cli
