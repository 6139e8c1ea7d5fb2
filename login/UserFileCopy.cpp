#include "login/UserFileCopy.h"

#include <system_error>
#include <vector>

#include "login/UserRecord.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/KeyTables.h"
#include "store/database.h"

namespace keyloft {
namespace {

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
  os::File in(path, os::File::Access::Read);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
  if (in.ReadAt(0, bytes) != bytes.size())
    throw Error(kErrPastEndOfFile, "\"" + path.string() + "\" became shorter while it was read.");
  return bytes;
}

void WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  os::File out(path, os::File::Access::CreateNew);
  out.WriteAt(0, bytes);
  out.Flush();
}

}  // namespace

void CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  const auto bytes = ReadWhole(from);
  try {
    WriteWhole(to, bytes);
  } catch (const Error& e) {
    // A half-written new file would look like a user; an existing one is left alone.
    if (e.number() != kErrFileExists) {
      std::error_code ignored;
      std::filesystem::remove(to, ignored);
    }
    throw;
  }
  os::FlushFolder(to.parent_path().empty() ? std::filesystem::path(".") : to.parent_path());
}

void CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  const auto bytes = ReadWhole(from);
  auto temp = to;
  temp += ".partial";
  std::error_code ignored;
  std::filesystem::remove(temp, ignored);
  try {
    WriteWhole(temp, bytes);
    os::ReplaceFile(temp, to);
  } catch (const Error& e) {
    std::filesystem::remove(temp, ignored);
    // The temporary file is this copy's own business: the message names the
    // file the user chose, with the system's reason, which ends the message.
    const std::string message = e.what();
    const auto reason = message.rfind("\": ");
    throw Error(e.number(), "Cannot write \"" + to.string() + "\"" +
                                (reason == std::string::npos ? std::string() : message.substr(reason + 1)));
  } catch (...) {
    std::filesystem::remove(temp, ignored);
    throw;
  }
}

std::optional<std::string> ExportedUserFileProblem(Database& db, const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return "it cannot be read (" + ec.message() + ").";
  if (size == 0 || size % kRecordSize != 0)
    return "its size (" + std::to_string(size) + " bytes) is not a whole number of " + std::to_string(kRecordSize) +
           "-byte records.";
  os::File in(file, os::File::Access::Read);
  std::vector<std::uint8_t> salt(kSaltLength);
  in.ReadAt(0, salt);
  for (auto code : salt)
    if (!IsKeyCode(code)) return "its first record is not a user record.";
  if (TrimSpaces(db.ReadRecord(file, 1).Field(kUserNameField)).empty()) return "it holds no user name.";
  return std::nullopt;
}

}  // namespace keyloft
