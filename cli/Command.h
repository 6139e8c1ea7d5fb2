#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "cli/ExitCode.h"

namespace keyloft::cli {

// What a command runs with: its arguments and the app folder it works on.
struct Invocation {
  const Arguments& args;
  std::filesystem::path appFolder;
};

// One command of klf: its name, what it takes and does (for --help), its
// options besides the ones every command takes, and what it runs.
struct Command {
  std::string_view name;
  std::string_view operands;  // "USER TITLE", as the usage line shows them
  std::string_view summary;
  std::size_t minOperands = 0;
  std::size_t maxOperands = 0;
  std::vector<KnownOption> options;
  std::function<ExitCode(const Invocation&)> run;
};

}  // namespace keyloft::cli
