#include "shell/FileTypeRegistration.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

#include "platform/Error.h"

#ifdef _WIN32
#include "platform/WindowsText.h"

// After every header of this program: see platform/OsFile_win32.cpp.
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#endif

namespace keyloft {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

#ifdef _WIN32
// Backslashes separate folders, and the shell runs a program by its ending.
constexpr bool kBackslashSeparates = true;
constexpr char kNotRunnable[] = "The given executable not a '*.exe' file!!!";
bool Runnable(const std::string& path) { return EndsWithNoCase(path, "exe"); }

// A Windows path cannot hold a double quote, so quoting it is enough.
std::string QuotedProgram(const std::string& path) { return '"' + path + '"'; }

bool IsShownRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(os::WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}
#else
// A backslash is an ordinary character of a file name, and a program is a
// file the user may run.
constexpr bool kBackslashSeparates = false;
constexpr char kNotRunnable[] = "The given executable is not an executable file!!!";
bool Runnable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// Double quotes in which a double quote or a backslash is escaped by a
// backslash, as desktop entries and shells read them.
std::string QuotedProgram(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

bool IsShownRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string name = std::filesystem::path(path).filename().string();
  return !name.starts_with('.');
}
#endif

}  // namespace

std::string CollapseDoubledBackslashes(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    out += path[i];
    if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
  }
  return out;
}

bool OrdinaryFileExists(const std::string& path) {
  if (path.find_first_not_of(' ') == std::string::npos) return false;
  return IsShownRegularFile(path);
}

bool RegisterFileType(Registry& registry, std::string extension, std::string description, std::string className,
                      std::string executablePath, std::string iconPath, bool overwrite, std::string commandSuffix) {
  if (iconPath == "App") iconPath = executablePath;
  if (kBackslashSeparates) executablePath = CollapseDoubledBackslashes(executablePath);
  if (executablePath.empty() || extension.empty()) return false;
  if (!extension.starts_with('.')) extension.insert(0, 1, '.');

  if (!OrdinaryFileExists(executablePath)) throw Error(kErrRegistrationFile, "Executable file not found!!!");
  if (!OrdinaryFileExists(iconPath)) throw Error(kErrRegistrationFile, "Icon file not found!!!");
  if (!Runnable(executablePath)) throw Error(kErrRegistrationFile, kNotRunnable);
  const std::string iconSuffix = EndsWithNoCase(iconPath, "exe") ? ",0" : "";
  if (!overwrite && registry.OpenKey(className))
    throw Error(kErrAlreadyRegistered, "File Type is already registered!!!");

  try {
    registry.CreateKey(className)->SetValue("", description);
    registry.CreateKey(extension)->SetValue("", className);
    registry.CreateKey(className)->SetValue("shell\\open\\command", QuotedProgram(executablePath) + commandSuffix);
    registry.CreateKey(className)->SetValue("DefaultIcon", iconPath + iconSuffix);
    registry.Publish();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace keyloft
