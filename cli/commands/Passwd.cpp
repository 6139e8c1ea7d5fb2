// klf passwd: changes a user's login password, as Login Information does.
#include <iostream>

#include "cli/Characters.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Options.h"
#include "login/LoginInformation.h"
#include "login/UserRecord.h"
#include "store/cipher/RecordCodec.h"

namespace keyloft::cli {

Command PasswdCommand() {
  return {"passwd",
          "USER",
          "Change the login password of USER. The new one is asked for twice.",
          1,
          1,
          {kPasswordStdinOption},
          [](const Invocation& run) {
            Installation installation(run.appFolder);
            PasswordInput passwords(run.args.Has("password-stdin"));
            // The current password is asked for and checked by LogIn before the new one is read,
            // so a wrong login stops the command before any new password is typed.
            ShownUserFile user = installation.LogIn(installation.FindUser(run.args.Positional()[0]), passwords);
            const std::string password = passwords.ReadNew("New password");
            // The blank test uses a trimmed copy, but the password is saved as typed: "   " is
            // refused, while " a " is kept with its spaces.
            if (TrimSpaces(password).empty()) throw UsageFailure("The new password is blank. Nothing was changed.");
            // The limit is checked against Characters(password), not the byte size of the UTF-8
            // string; the cast only matches the comparison's types.
            if (Characters(password) > static_cast<std::size_t>(kMaxUserPasswordLength)) {
              throw UsageFailure("A password holds at most " + std::to_string(kMaxUserPasswordLength) +
                                 " characters. Nothing was changed.");
            }
            LoginInformation information(installation.db(), user, installation.terminal().services());
            // The stored login data supplies the user name and hint, which are saved again
            // unchanged, so only the password is replaced.
            const std::optional<LoginData> stored = information.Read();
            if (!stored) throw installation.terminal().Refused();
            // Any outcome other than Saved becomes a refusal, and the command reports no success.
            if (information.Save(stored->userName, password, stored->hint) != LoginInfoOutcome::Saved) {
              throw installation.terminal().Refused();
            }
            // The confirmation goes to standard error, leaving standard output empty.
            std::cerr << "klf: The password is changed.\n";
            return kExitDone;
          }};
}

}  // namespace keyloft::cli
