/*
 * Copies user files through a temp file beside the target, and checks whether a file can be
 * imported as an exported user file. CopyInto streams the source into the temp file, and each
 * public copy then moves that file into place, as a new file or over the old one.
 */
#include "login/UserFileCopy.h"

#include <system_error>
#include <vector>

#include "login/UserRecord.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/database.h"

namespace keyloft {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// Reads and writes at the same offset, one chunk of 1,048,576 bytes at a time, so a 38 MB file
// needs no more memory than one chunk. A read of 0 bytes ends the copy.
void CopyInto(const std::filesystem::path& from, os::TempFile& temp) {
  os::File in(from, os::File::Access::Read);
  std::vector<std::uint8_t> chunk(kChunkBytes);
  for (std::int64_t at = 0;;) {
    const std::size_t n = in.ReadAt(at, chunk);
    if (n == 0) return;
    temp.file().WriteAt(at, std::span(chunk).first(n));
    at += static_cast<std::int64_t>(n);
  }
}

}  // namespace

void CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  os::TempFile temp(to, os::SharingOf(to.parent_path()));
  CopyInto(from, temp);
  temp.MoveToNewTarget();
}

void CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  os::TempFile temp(to, os::Sharing::Owner);
  CopyInto(from, temp);
  temp.MoveReplacingTarget();
}

std::optional<std::string> ExportedUserFileProblem(Database& db, const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return "it cannot be read (" + ec.message() + ").";
  // kMaxImportBytes is 67,108,864 bytes; shifted right by 20 it shows as 64 in the message.
  if (size > static_cast<std::uintmax_t>(kMaxImportBytes))
    return "it has " + std::to_string(size) + " bytes; a user file of more than " +
           std::to_string(kMaxImportBytes >> 20) + " MiB is not imported (one of 10,000 accounts has 38 MB).";
  // The size checks come before any record is read, so an empty, oversized or ragged file is
  // refused without being read as records.
  if (size == 0 || size % kRecordSize != 0)
    return "its size (" + std::to_string(size) + " bytes) is not a whole number of " + std::to_string(kRecordSize) +
           "-byte records.";
  if (!Database::IsRecordFile(file)) return "its first record is not a user record.";
  const Record& user = db.ReadRecord(file, 1);
  if (WrittenWithOtherKeyTable(user))
    return "it was written with another key table than this installation's. It probably comes from an installation "
           "with a key table file of its own (keytable.bin), or from one without, while this one has its own. Import "
           "it where its key table is in use.";
  if (TrimSpaces(user.Field(kUserNameField)).empty()) return "it holds no user name.";
  return std::nullopt;
}

}  // namespace keyloft
