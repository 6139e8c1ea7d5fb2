// klf rm: deletes an account, as "Delete..." in the account window does
// once its question is answered Yes.
#include <iostream>

#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Options.h"
#include "cli/UserAccounts.h"

namespace keyloft::cli {

Command RmCommand() {
  return {"rm",
          "USER TITLE",
          "Delete the account of USER titled TITLE.",
          2,
          2,
          {kPasswordStdinOption, kRecordOption},
          [](const Invocation& run) {
            const auto& args = run.args;
            Installation installation(run.appFolder);
            PasswordInput passwords(args.Has("password-stdin"));
            const auto& operands = args.Positional();
            UserAccounts accounts(installation, installation.LogIn(installation.FindUser(operands[0]), passwords));
            const int r = accounts.FindRow(operands[1], RecordFrom(args));
            const std::string title(accounts.list().Row(r)[Column::Title]);
            ShownUserFile& user = accounts.user();
            // Record r + 1 is the account only while the file holds the records read.
            if (!user.IfStillShown(accounts.list().Count() + 1, [&](const os::InstallationLock& lock) {
                  installation.db().DeleteRecord(lock, user.Path(), r + 1);
                })) {
              user.SayChangedElsewhere(installation.terminal().services().messages, "klf");
              throw installation.terminal().Refused();
            }
            std::cerr << "klf: Deleted the account \"" << title << "\" (record " << r + 1 << ").\n";
            return kExitDone;
          }};
}

}  // namespace keyloft::cli
