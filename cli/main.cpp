// klf: Keyloft from a terminal.
#include <string>
#include <vector>

#include "cli/Program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return keyloft::cli::RunProgram(args);
}
