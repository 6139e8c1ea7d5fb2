#pragma once

#include <string>
#include <string_view>

namespace keyloft::cli {

// Texts break their lines with "\r\n" in user files and messages, and with
// "\n" on a terminal.

// `text` with each "\r\n" made "\n", as a terminal shows it.
inline std::string TerminalLines(std::string_view text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

// `text` with each "\n" made "\r\n", as a user file keeps it.
inline std::string FileLines(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

}  // namespace keyloft::cli
