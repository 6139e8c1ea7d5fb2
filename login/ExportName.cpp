/*
 * Turns a user name into a proposed file name in three passes: each character that cannot stand in
 * a file name becomes "_", a name made only of dots becomes as many underscores, and a name whose
 * stem is a Windows device gets "_" added right after that stem.
 */
#include "login/ExportName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace keyloft {
namespace {

bool CannotStandInAFileName(char c) {
  const auto code = static_cast<unsigned char>(c);
  // Control codes below 0x20, DEL (0x7f), and the nine reserved characters are replaced.
  return code < 0x20 || code == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
}

// Windows opens a device for these names, whatever extension follows.
bool IsDeviceName(std::string_view name) {
  constexpr std::array<std::string_view, 22> kDevices = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                         "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                         "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  // The stem is everything before the first dot, or the whole name when there is none.
  const std::string_view stem = name.substr(0, name.find('.'));
  return std::any_of(kDevices.begin(), kDevices.end(), [&](std::string_view device) {
    // Both ranges are compared with their lengths, so "CONSOLE" does not match "CON"; the stem is
    // upper-cased, so "com1.txt" matches "COM1".
    return std::equal(stem.begin(), stem.end(), device.begin(), device.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  });
}

}  // namespace

std::string ProposedExportName(std::string_view userName) {
  std::string name(userName);
  std::replace_if(name.begin(), name.end(), CannotStandInAFileName, '_');
  // "..." becomes "___"; an empty name stays empty.
  if (!name.empty() && name.find_first_not_of('.') == std::string::npos) name.assign(name.size(), '_');
  // The "_" goes in before the first dot, or at the end when there is no dot: "nul.txt" becomes
  // "nul_.txt", and "CON" becomes "CON_".
  if (IsDeviceName(name)) name.insert(std::min(name.find('.'), name.size()), "_");
  return name;
}

}  // namespace keyloft
