// klf generate: a password from the generator of the account dialogs.
#include <cmath>
#include <iostream>

#include "accounts/PasswordGenerator.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Options.h"

namespace keyloft::cli {

Command GenerateCommand() {
  return {
      "generate",
      "",
      "Print a new random password. It holds capital and small letters, digits and symbols, at least one of each kind "
      "chosen.",
      0,
      0,
      Joined({{kJsonOption}, GeneratorOptions()}),
      [](const Invocation& run) {
        // Invalid generator options end the run as a usage failure here, before anything is
        // printed.
        const PasswordOptions options = GeneratorOptionsFrom(run.args);
        const std::string password = GeneratePassword(options);
        if (run.args.Has("json")) {
          // The strength is worked out from the options, not from the password drawn, and rounded
          // down to whole bits: 77.9 gives 77.
          const auto bits = static_cast<std::int64_t>(std::floor(PasswordStrengthBits(options)));
          std::cout << JsonObject().Add("password", password).Add("bits", bits).Text() << '\n';
        } else {
          std::cout << password << '\n';
        }
        return kExitDone;
      }};
}

}  // namespace keyloft::cli
