#include "importer/CmdLine.h"
#include "platform/WindowsText.h"

// After every header of this program: see platform/OsFile_win32.cpp.
#include <windows.h>

namespace keyloft::importer {
namespace {

// The command line without the program's own name, which may stand in
// quotes, and without the blanks that follow it.
std::wstring_view ArgumentText(std::wstring_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    const auto close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  }
  while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
  while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
  return line.substr(i);
}

}  // namespace

std::vector<std::string> ArgumentTokens(int, char**) {
  return SplitArgumentText(os::Utf8FromWide(ArgumentText(GetCommandLineW())));
}

}  // namespace keyloft::importer
