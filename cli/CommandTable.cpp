#include "cli/CommandTable.h"

#include <algorithm>
#include <vector>

// Each command is made by a function of its own file in commands/; adding a
// command is that file and one line in this list.
#define KEYLOFT_CLI_COMMANDS(X) \
  X(UsersCommand)               \
  X(LsCommand)                  \
  X(ShowCommand)                \
  X(AddCommand)                 \
  X(EditCommand)                \
  X(RmCommand)                  \
  X(GenerateCommand)            \
  X(SealCommand)                \
  X(PasswdCommand)              \
  X(ImportCsvCommand)           \
  X(ExportCsvCommand)           \
  X(CheckCommand)

namespace keyloft::cli {

#define KEYLOFT_CLI_DECLARE(make) Command make();
KEYLOFT_CLI_COMMANDS(KEYLOFT_CLI_DECLARE)
#undef KEYLOFT_CLI_DECLARE

std::span<const Command> Commands() {
#define KEYLOFT_CLI_MAKE(make) make(),
  static const std::vector<Command> commands = {KEYLOFT_CLI_COMMANDS(KEYLOFT_CLI_MAKE)};
#undef KEYLOFT_CLI_MAKE
  return commands;
}

const Command* FindCommand(std::string_view name) {
  const auto commands = Commands();
  const auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == name; });
  return found == commands.end() ? nullptr : &*found;
}

}  // namespace keyloft::cli
