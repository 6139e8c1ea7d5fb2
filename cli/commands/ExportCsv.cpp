// klf export-csv: every account of a user as a generic CSV file, which
// import-csv reads back unchanged.
#include <iostream>

#include "accounts/csv/CsvExport.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Options.h"
#include "cli/UserAccounts.h"

namespace keyloft::cli {

Command ExportCsvCommand() {
  return {"export-csv",
          "USER FILE",
          "Export the accounts of USER to a new CSV file, which import-csv reads back unchanged. Only you may read "
          "the file, but it holds every password as plain text; an existing FILE is never replaced.",
          2,
          2,
          {kPasswordStdinOption},
          [](const Invocation& run) {
            // The user is found and logged in before anything is written, so a wrong password
            // leaves no file behind.
            const auto& operands = run.args.Positional();
            Installation installation(run.appFolder);
            PasswordInput passwords(run.args.Has("password-stdin"));
            UserAccounts accounts(installation, installation.LogIn(installation.FindUser(operands[0]), passwords));
            // Whether FILE exists already, and who may read it, are handled inside WriteCsvExport.
            csv::WriteCsvExport(operands[1], accounts.list().Rows());
            // The summary and the plain-text warning go to standard error, so standard output
            // stays empty.
            std::cerr << "klf: Exported " << accounts.list().Count()
                      << (accounts.list().Count() == 1 ? " account" : " accounts") << " to " << operands[1] << ".\n"
                      << "klf: Warning: the file holds every password as plain text: anyone who can read the file "
                         "can read them. Keep it only as long as you need it, and delete it afterwards.\n";
            return kExitDone;
          }};
}

}  // namespace keyloft::cli
