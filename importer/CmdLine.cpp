/*
 * Splits the importer's argument text into tokens and picks from them the file to import, passing
 * over the switches.
 */
#include "importer/CmdLine.h"

#include <algorithm>
#include <cctype>

namespace keyloft::importer {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::vector<std::string> SplitArgumentText(std::string_view text) {
  std::vector<std::string> tokens;
  if (text.empty()) return tokens;
  std::string token;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      // A quotation mark only toggles quoting and is dropped; an unclosed quote runs to the end.
      // So a "b c" gives the two tokens a and b c.
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      tokens.push_back(std::move(token));
      token.clear();
    } else {
      token += c;
    }
  }
  // The last token is always pushed, so a trailing blank gives an empty last token: "a " gives a
  // and "".
  tokens.push_back(std::move(token));
  return tokens;
}

std::string CmdLine(const std::vector<std::string>& tokens) {
  std::string file;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // Only a lowercase copy is compared, so "/D" counts as a switch, while the file keeps its
    // original letters.
    const std::string token = Lower(tokens[i]);
    if (token == "-d" || token == "/d") continue;
    if (token == "-f" || token == "/f") {
      // The token after -f is skipped; a -f at the very end just ends the loop.
      ++i;
      continue;
    }
    // Each later candidate replaces the earlier one, so the last wins: "x -d y" gives y.
    file = tokens[i];
  }
  return file;
}

}  // namespace keyloft::importer
