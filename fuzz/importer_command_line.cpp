// The importer's argument text: it splits into tokens that, joined by blanks,
// give the text back without its quotation marks; the file to import is empty
// or one of the tokens, never a switch; and a "-d" before the tokens changes
// nothing.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "importer/CmdLine.h"

namespace {

std::string Joined(const std::vector<std::string>& tokens) {
  std::string text;
  for (std::size_t i = 0; i < tokens.size(); ++i) text += (i == 0 ? "" : " ") + tokens[i];
  return text;
}

bool IsSwitch(std::string token) {
  std::transform(token.begin(), token.end(), token.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return token == "-d" || token == "/d" || token == "-f" || token == "/f";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> tokens = keyloft::importer::SplitArgumentText(text);
  std::string unquoted(text);
  std::erase(unquoted, '"');
  if (text.empty() ? !tokens.empty() : Joined(tokens) != unquoted) std::abort();

  const std::string file = keyloft::importer::CmdLine(tokens);
  if (!file.empty() && (IsSwitch(file) || std::find(tokens.begin(), tokens.end(), file) == tokens.end())) std::abort();

  std::vector<std::string> switched = {"-d"};
  switched.insert(switched.end(), tokens.begin(), tokens.end());
  if (keyloft::importer::CmdLine(switched) != file) std::abort();
  return 0;
}
