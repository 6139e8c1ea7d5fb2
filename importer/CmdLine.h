#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace keyloft::importer {

// The program's arguments as tokens, in UTF-8. On Windows they come from the
// argument text (the command line without the program's own name), split by
// SplitArgumentText; elsewhere each command-line argument is one token.
std::vector<std::string> ArgumentTokens(int argc, char** argv);

// Splits an argument text at every blank (character 32). Two blanks in a row
// give an empty token between them, and an empty text gives no tokens. A run
// in double quotes belongs to one token whatever blanks it holds, and the
// quotes are removed, so that a quoted path arrives whole. Tabs mean nothing.
std::vector<std::string> SplitArgumentText(std::string_view text);

// The file to import: the last token that is neither one of the switches
// "-d", "/d", "-f" and "/f" (in any letter case) nor the token right after
// "-f" or "/f". Empty when there is none, or when that token is empty.
std::string CmdLine(const std::vector<std::string>& tokens);

}  // namespace keyloft::importer
