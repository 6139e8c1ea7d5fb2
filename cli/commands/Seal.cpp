// klf seal: seals a classic user file, as "Seal now" does.
#include <iostream>

#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Options.h"
#include "login/SealNow.h"

namespace keyloft::cli {

Command SealCommand() {
  return {"seal",
          "USER",
          "Seal the classic user file of USER. Its accounts then open only with the login password.",
          1,
          1,
          {kPasswordStdinOption},
          [](const Invocation& run) {
            Installation installation(run.appFolder);
            PasswordInput passwords(run.args.Has("password-stdin"));
            ShownUserFile user = installation.LogIn(installation.FindUser(run.args.Positional()[0]), passwords);
            // An already sealed file is not an error: running seal twice still ends with
            // kExitDone, and SealShownUser is not called again.
            if (user.Seal().Sealed()) {
              std::cerr << "klf: The user file is sealed already.\n";
              return kExitDone;
            }
            // Any outcome other than Sealed becomes a refusal from the terminal.
            if (SealShownUser(installation.db(), user, installation.terminal().services()) != SealOutcome::Sealed) {
              throw installation.terminal().Refused();
            }
            // After a seal this command prints nothing itself.
            return kExitDone;
          }};
}

}  // namespace keyloft::cli
