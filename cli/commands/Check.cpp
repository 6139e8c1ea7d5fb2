// klf check: the accounts whose passwords are empty, weak, used twice or the
// login password, as Check Passwords lists them.
#include <iostream>

#include "accounts/PasswordAudit.h"
#include "accounts/ShownLoginPassword.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/TextTable.h"
#include "cli/UserAccounts.h"

namespace keyloft::cli {

Command CheckCommand() {
  return {"check",
          "USER",
          "Check the passwords of USER's accounts. Each line names an account whose password is empty, weak, used by "
          "another account or the same as the login password, and why. Exit status 1 when any is found.",
          1,
          1,
          {kPasswordStdinOption, kJsonOption},
          [](const Invocation& run) {
            Installation installation(run.appFolder);
            PasswordInput passwords(run.args.Has("password-stdin"));
            UserAccounts accounts(installation,
                                  installation.LogIn(installation.FindUser(run.args.Positional()[0]), passwords));
            // The test is empty when it cannot be built; its reason was already shown through the
            // services, so only the Refused failure follows.
            const auto isLoginPassword =
                ShownLoginPasswordTest(installation.db(), accounts.user(), installation.terminal().services());
            if (!isLoginPassword) throw installation.terminal().Refused();
            const std::span<const AccountRow> rows = accounts.list().Rows();
            const std::vector<PasswordFinding> findings = AuditPasswords(rows, *isLoginPassword);
            if (run.args.Has("json")) {
              std::vector<JsonObject> objects;
              for (const PasswordFinding& finding : findings) {
                // finding.row counts from 1 and the span from 0, so the index is one lower; the
                // record number printed is one higher.
                const AccountRow& row = rows[static_cast<std::size_t>(finding.row - 1)];
                objects.push_back(JsonObject()
                                      .Add("record", finding.row + 1)
                                      .Add("title", row[Column::Title])
                                      .Add("username", row[Column::UserName])
                                      .Add("problem", FindingText(finding, rows)));
              }
              // A JSON array is printed whether or not there are findings, so a script never gets
              // the text sentence.
              std::cout << JsonArray(objects) << '\n';
            } else if (findings.empty()) {
              std::cout << "No problems found: no password is empty, weak or used twice, and none is the login "
                           "password.\n";
            } else {
              // The first row is the heading, which PrintTable aligns along with the data.
              std::vector<std::vector<std::string>> lines = {{"RECORD", "TITLE", "USER NAME", "PROBLEM"}};
              for (const PasswordFinding& finding : findings) {
                const AccountRow& row = rows[static_cast<std::size_t>(finding.row - 1)];
                lines.push_back({std::to_string(finding.row + 1), std::string(row[Column::Title]),
                                 std::string(row[Column::UserName]), FindingText(finding, rows)});
              }
              PrintTable(std::cout, lines);
            }
            // The status depends only on the findings, not on the output form: any finding gives
            // the status that the help calls 1.
            return findings.empty() ? kExitDone : kExitNothingFound;
          }};
}

}  // namespace keyloft::cli
