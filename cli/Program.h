#pragma once

#include <span>
#include <string>

namespace keyloft::cli {

// Runs klf with its arguments (without the program name): the command they
// name, or the help. Every failure is told on standard error with its number;
// gives the exit status (cli/ExitCode.h).
int RunProgram(std::span<const std::string> args);

}  // namespace keyloft::cli
