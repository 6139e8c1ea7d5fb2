// klf add: a new account, with the checks and limits of the new-account
// dialog.
#include <iostream>

#include "accounts/AccountSaves.h"
#include "cli/AccountInput.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Options.h"
#include "cli/UserAccounts.h"

namespace keyloft::cli {

Command AddCommand() {
  return {"add",
          "USER",
          "Add an account to USER. Its password is asked for twice on the terminal, or generated with --generate.",
          1,
          1,
          Joined({{kPasswordStdinOption}, AccountOptions()}),
          [](const Invocation& run) {
            const auto& args = run.args;
            // This is checked before the installation is opened or a password is asked for, so a
            // missing title fails without a login prompt.
            if (!args.Has("title")) throw UsageFailure("A new account needs a title: give it with --title.");
            Installation installation(run.appFolder);
            PasswordInput passwords(args.Has("password-stdin"));
            // The login happens before the account texts are read, so on standard input the login
            // password comes first and the new account's password follows.
            UserAccounts accounts(installation,
                                  installation.LogIn(installation.FindUser(args.Positional()[0]), passwords));
            // The new row starts empty, so only the texts given on the command line fill it.
            const AccountRow typed = TypedAccount(AccountRow(), args, passwords, PasswordChoice::Ask);
            AccountSaves saves(installation.db(), accounts.user(), accounts.list(), installation.terminal().services());
            switch (saves.AppendAccount(typed)) {
              case SaveOutcome::Saved:
                // After the append, the new account is the last row, Count(), and its record
                // number is one higher.
                std::cerr << "klf: Added the account \"" << accounts.list().Row(accounts.list().Count())[Column::Title]
                          << "\" as record " << accounts.list().Count() + 1 << ".\n";
                return kExitDone;
              // A blank title returns the usage status directly instead of throwing, so RunProgram
              // prints no message or usage line for it.
              case SaveOutcome::BlankTitle: return kExitUsage;
              case SaveOutcome::Refused:
              case SaveOutcome::ChangedElsewhere: break;
            }
            // Refused and ChangedElsewhere reach this point; the reason was already shown through
            // the services, so the failure carries no message of its own.
            throw installation.terminal().Refused();
          }};
}

}  // namespace keyloft::cli
