// klf ls: a user's accounts, as the account window lists them, filtered as
// its find box filters.
#include <iostream>

#include "accounts/AccountFilter.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/TextTable.h"
#include "cli/UserAccounts.h"
#include "store/FoldCase.h"

namespace keyloft::cli {

Command LsCommand() {
  return {
      "ls",
      "USER [TEXT]",
      "List the accounts of USER. Each line shows the record number, title, user name, e-mail address and "
      "website; with TEXT, only the accounts whose title, user name, e-mail address or website holds it, letter case "
      "ignored.",
      1,
      2,
      {kPasswordStdinOption, kJsonOption},
      [](const Invocation& run) {
        Installation installation(run.appFolder);
        PasswordInput passwords(run.args.Has("password-stdin"));
        const auto& operands = run.args.Positional();
        UserAccounts accounts(installation, installation.LogIn(installation.FindUser(operands[0]), passwords));
        const std::string folded = operands.size() > 1 ? FoldCase(operands[1]) : std::string();
        const AccountList& list = accounts.list();
        std::vector<int> shown;
        for (int r = 1; r <= list.Count(); ++r) {
          if (RowMatches(list.Row(r), folded)) shown.push_back(r);
        }
        // In this listing, the JSON array and the table show the same rows under different column
        // names ("username" and "USER NAME", for example).
        if (run.args.Has("json")) {
          std::vector<JsonObject> objects;
          for (const int r : shown) {
            const AccountRow& row = list.Row(r);
            // The record number is one more than the row: record 1 of a user file holds the user's
            // own fields (as Importer::StartUp reads them), so list row 1 is record 2.
            objects.push_back(JsonObject()
                                  .Add("record", r + 1)
                                  .Add("title", row[Column::Title])
                                  .Add("username", row[Column::UserName])
                                  .Add("email", row[Column::Email])
                                  .Add("website", row[Column::Website]));
          }
          // With --json an array is printed even when nothing matched; the exit status below still
          // reports that nothing was found.
          std::cout << JsonArray(objects) << '\n';
        } else if (!shown.empty()) {
          // The heading row goes first, and the table is printed only when at least one row
          // matched, so an empty result writes nothing to standard output.
          std::vector<std::vector<std::string>> rows = {{"RECORD", "TITLE", "USER NAME", "E-MAIL", "WEBSITE"}};
          for (const int r : shown) {
            const AccountRow& row = list.Row(r);
            rows.push_back({std::to_string(r + 1), std::string(row[Column::Title]), std::string(row[Column::UserName]),
                            std::string(row[Column::Email]), std::string(row[Column::Website])});
          }
          PrintTable(std::cout, rows);
        }
        // Both output forms end here: an empty result is kExitNothingFound whether or not --json
        // was given, so scripts can test the status instead of the output.
        return shown.empty() ? kExitNothingFound : kExitDone;
      }};
}

}  // namespace keyloft::cli
