#pragma once

#include <span>
#include <string_view>

#include "cli/Command.h"

namespace keyloft::cli {

// Every command of klf, in the order --help lists them.
std::span<const Command> Commands();
// The command of that name; nothing when there is none.
const Command* FindCommand(std::string_view name);

}  // namespace keyloft::cli
