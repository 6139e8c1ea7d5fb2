#include "accounts/Options.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>

#include "login/UserFolder.h"
#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"

namespace keyloft {
namespace {

constexpr char kLockMinutesName[] = "LockMinutes";
// Far above what the file ever holds: anything longer is no options file.
constexpr std::int64_t kMaxFileSize = 4096;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::span<std::uint8_t> Bytes(std::string& text) { return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()}; }

// In a shared installation the app folder is the administrator's, and an
// account of the group may make no scratch file in it: an options file that
// the administrator made writable for the group is written in place instead.
// The one short line goes over the start of the file, which is then cut to
// it; until the cut, the rest of the old content follows that line, so a
// crash leaves the old options or the new ones (the last line that sets a
// value counts, and what is left of a line Keyloft wrote sets none).
void WriteInPlace(const std::filesystem::path& path, std::string& text, const Error& denied) {
  std::optional<os::File> file;
  try {
    file.emplace(path, os::File::Access::ReadWrite);
  } catch (const Error&) {
    throw Error(denied.number(),
                std::string(denied.what()) +
                    ". This account may not make files in the app folder, and the options file there is missing or "
                    "not writable for it; in a shared installation the administrator creates it once, readable and "
                    "writable by the installation's group.");
  }
  file->WriteAt(0, Bytes(text));
  file->Flush();
  file->Truncate(static_cast<std::int64_t>(text.size()));
  file->Flush();
}

}  // namespace

std::filesystem::path OptionsFile(const std::filesystem::path& appFolder) { return appFolder / kOptionsFileName; }

Options ReadOptions(const std::filesystem::path& appFolder) {
  Options options;
  std::string text;
  try {
    const os::File file(OptionsFile(appFolder), os::File::Access::Read);
    const std::int64_t size = file.Size();
    if (size > kMaxFileSize) return options;
    text.resize(static_cast<std::size_t>(size));
    text.resize(file.ReadAt(0, Bytes(text)));
  } catch (const Error&) {
    return options;
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != kLockMinutesName) continue;
    if (const auto minutes = ParseLockMinutes(line.substr(equals + 1))) options.lockMinutes = *minutes;
  }
  return options;
}

void WriteOptions(const Database& db, const Options& options) {
  std::string text = std::string(kLockMinutesName) + "=" + std::to_string(options.lockMinutes) + "\n";
  const os::InstallationLock lock(db.DbFolder());
  const auto path = OptionsFile(db.AppFolder());
  std::optional<os::TempFile> temp;
  try {
    temp.emplace(path, os::SharingOf(db.DbFolder()));
  } catch (const Error& e) {
    if (e.number() != kErrPermissionDenied) throw;
    WriteInPlace(path, text, e);
    return;
  }
  temp->file().WriteAt(0, Bytes(text));
  temp->MoveReplacingTarget();
}

std::optional<int> ParseLockMinutes(std::string_view text) {
  const std::string_view digits = Trimmed(text);
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int minutes = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
  if (minutes > Options::kMaxLockMinutes) return std::nullopt;
  return minutes;
}

std::optional<Options> SaveTypedOptions(const Database& db, const std::string& typedMinutes, MessageBox& messages) {
  const auto minutes = ParseLockMinutes(typedMinutes);
  if (!minutes) {
    messages.Show(kLockMinutesMessage, kOptionsTitle);
    return std::nullopt;
  }
  Options options;
  options.lockMinutes = *minutes;
  try {
    WriteOptions(db, options);
  } catch (const std::exception& e) {
    messages.ShowFailure("The options could not be saved: ", e, kOptionsTitle);
    return std::nullopt;
  }
  return options;
}

}  // namespace keyloft
