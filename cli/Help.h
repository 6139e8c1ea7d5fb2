#pragma once

#include <string>

#include "cli/Command.h"

namespace keyloft::cli {

// The options every command takes, after its own.
std::vector<KnownOption> WithCommonOptions(const Command& command);

// The help of klf: its usage line and commands, with the exit statuses.
std::string ProgramHelp();
// The usage line of one command.
std::string UsageLine(const Command& command);
// The help of one command: its usage line, what it does, its options.
std::string CommandHelp(const Command& command);

}  // namespace keyloft::cli
