/*
 * Each argument after the program's name becomes one token as given; with none, no tokens.
 */
#include "importer/CmdLine.h"

namespace keyloft::importer {

std::vector<std::string> ArgumentTokens(int argc, char** argv) {
  if (argc < 2) return {};
  return {argv + 1, argv + argc};
}

}  // namespace keyloft::importer
