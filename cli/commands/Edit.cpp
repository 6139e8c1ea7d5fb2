// klf edit: changes the texts of an account, with the checks and limits of
// the edit-account dialog.
#include <iostream>

#include "accounts/AccountSaves.h"
#include "cli/AccountInput.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Options.h"
#include "cli/UserAccounts.h"

namespace keyloft::cli {

Command EditCommand() {
  return {
      "edit",
      "USER TITLE",
      "Change the account of USER titled TITLE. The texts given replace the stored ones; --password-prompt asks for "
      "a new password (twice), and --generate makes one.",
      2,
      2,
      Joined(
          {{kPasswordStdinOption, kRecordOption, {"password-prompt", "", "ask for a new password"}}, AccountOptions()}),
      [](const Invocation& run) {
        const auto& args = run.args;
        Installation installation(run.appFolder);
        PasswordInput passwords(args.Has("password-stdin"));
        // operands[0] names the user and operands[1] the title of the account.
        const auto& operands = args.Positional();
        UserAccounts accounts(installation, installation.LogIn(installation.FindUser(operands[0]), passwords));
        // Without --record, RecordFrom gives nothing; FindRow throws when no row matches or when
        // several do.
        const int r = accounts.FindRow(operands[1], RecordFrom(args));
        AccountSaves saves(installation.db(), accounts.user(), accounts.list(), installation.terminal().services());
        // As the dialog, the texts to change start from the file as it is now.
        const std::optional<AccountRow> stored = saves.ReadForEdit(r);
        // An empty result means the read was refused, and the reason was already shown through the
        // services.
        if (!stored) throw installation.terminal().Refused();
        // typed starts from the stored row, so any text not given on the command line keeps its
        // stored value.
        const AccountRow typed = TypedAccount(*stored, args, passwords, PasswordChoice::Keep);
        switch (saves.SaveEdit(r, typed)) {
          case SaveOutcome::Saved:
            // The title is read back from the list after the save, so the message shows the title
            // as it is now stored.
            std::cerr << "klf: Changed the account \"" << accounts.list().Row(r)[Column::Title] << "\" in record "
                      << r + 1 << ".\n";
            return kExitDone;
          // As in add, a blank title returns the usage status without a further message.
          case SaveOutcome::BlankTitle: return kExitUsage;
          case SaveOutcome::Refused:
          case SaveOutcome::ChangedElsewhere: break;
        }
        // Refused and ChangedElsewhere end here, their reason already shown.
        throw installation.terminal().Refused();
      }};
}

}  // namespace keyloft::cli
