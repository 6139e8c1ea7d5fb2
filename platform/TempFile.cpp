/*
 * Gives TempFile the steps it takes with a named scratch file: creating one under a fresh random
 * name beside the target, closing it and renaming it onto the target, and removing it if the
 * object goes first. IsTempFileName recognises those names, and RemoveStaleTempFiles uses it with
 * the run's start time to clear earlier runs' leftovers.
 */
#include "platform/TempFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include "platform/Error.h"

namespace keyloft::os {
namespace {

constexpr char kMarker[] = ".tmp-";
constexpr std::size_t kRandomBytes = 8;

// When the program's static data was set up: as near to its start as it can tell.
const std::filesystem::file_time_type runStart = std::filesystem::file_time_type::clock::now();

// Each byte gives two lowercase digits, high half first, so the result is always 16 characters,
// the length IsTempFileName checks.
std::string RandomHex() {
  std::array<std::uint8_t, kRandomBytes> bytes{};
  SecureRandomBytes(bytes);
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (auto b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

}  // namespace

// A moved file is now the target and must stay; an empty path_ means the file never had a name, so
// closing it is all that is needed.
TempFile::~TempFile() {
  if (moved_) return;
  file_.reset();
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void TempFile::MoveReplacingTarget() { Move(true); }
void TempFile::MoveToNewTarget() { Move(false); }

std::filesystem::path TempFile::Folder() const {
  return target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
}

std::filesystem::path TempFile::ScratchName() const {
  std::filesystem::path name = target_;
  name += kMarker + RandomHex();
  return name;
}

void TempFile::CreateNamed(Sharing sharing) {
  path_ = ScratchName();
  file_ = std::make_unique<File>(path_, File::Access::CreateNew, sharing, target_);
}

void TempFile::RenameToTarget(bool replace) {
  // Some systems cannot rename a file that is open.
  file_.reset();
  // The scratch name means nothing to the user: a failure names the target.
  if (replace)
    RenameReplacing(path_, target_, target_);
  else
    RenameNoReplace(path_, target_, target_);
  // Set before the folder flush, so that if flushing throws, the destructor still leaves the new
  // target alone.
  moved_ = true;
  FlushFolder(Folder());
}

// For example "vault.kdb.tmp-00ff12ab34cd56ef" passes; a name that begins with the marker, has
// uppercase digits or another count of them does not.
bool IsTempFileName(const std::string& name) {
  const std::size_t at = name.rfind(kMarker);
  if (at == std::string::npos || at == 0) return false;
  const std::string hex = name.substr(at + sizeof kMarker - 1);
  return hex.size() == 2 * kRandomBytes &&
         std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void RemoveStaleTempFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code entryError;
    if (!IsTempFileName(entry.path().filename().string()) || !entry.is_regular_file(entryError)) continue;
    const auto written = entry.last_write_time(entryError);
    // A file of this run was written after runStart, so it stays.
    if (!entryError && written < runStart) RemoveFile(entry.path());
  }
}

}  // namespace keyloft::os
