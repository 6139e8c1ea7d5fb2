#include "login/UserFolder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "login/UserTable.h"
#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/cipher/KeyTables.h"
#include "store/database.h"

namespace keyloft {
namespace {

// The user named in the `id` file, when there is one that can be read.
std::optional<std::int32_t> LastUser(const os::InstallationLock& held, Database& db) {
  std::error_code ec;
  if (!std::filesystem::exists(db.IdFile(), ec)) return std::nullopt;
  try {
    return db.LoadLastUser(held);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// True when the rising numbers are 0 to n - 1.
bool IsGapless(const std::vector<std::int32_t>& numbers) {
  return numbers.empty() || numbers.back() == static_cast<std::int32_t>(numbers.size()) - 1;
}

// True for a file of at least one record whose length is not a whole number
// of records.
bool EndsInPartialRecord(std::int64_t size) { return size >= kRecordSize && size % kRecordSize != 0; }

// The user read as `identity`, with `record1` as its first bytes.
ReadUser UserFrom(UserIdentity identity, const std::string& record1) {
  ReadUser read{std::move(identity), std::nullopt};
  if (record1.size() == kRecordSize) read.user = Database::Decipher(record1);
  return read;
}

// Gives the numbers of the user files afterwards.
std::vector<std::int32_t> CloseNumberingGaps(const os::InstallationLock& held, Database& db,
                                             const std::vector<std::int32_t>& numbers) {
  std::vector<std::int32_t> users, strays;
  for (std::int32_t n : numbers) (Database::IsRecordFile(db.UserFile(n)) ? users : strays).push_back(n);
  const auto last = LastUser(held, db);
  bool moved = false;
  std::int32_t slot = 0;
  for (std::int32_t& n : users) {
    while (std::binary_search(strays.begin(), strays.end(), slot)) ++slot;
    if (n != slot) {
      // The `id` file first: a crash between the two steps leaves it naming
      // the number that the next start moves this user to.
      if (last == n) db.SaveLastUser(held, slot);
      os::RenameNoReplace(db.UserFile(n), db.UserFile(slot));
      n = slot;
      moved = true;
    }
    ++slot;
  }
  if (moved) os::FlushFolder(db.DbFolder());
  return users;
}

// The app folder's own scratch files (of the options file, the key table
// file, an export saved there) that a killed run left: where scratch files get
// a name only once they are whole (Linux), only a file system without that,
// or a kill in the moment between naming and renaming, leaves one. In a shared
// installation the app folder is the administrator's: what this account may
// not remove is left for one that may.
void RemoveStaleAppFolderTempFiles(const Database& db) {
  try {
    os::RemoveStaleTempFiles(db.AppFolder());
  } catch (const Error& e) {
    if (e.number() != kErrPermissionDenied) throw;
  }
}

// Files that an earlier version made readable by the group and others, or
// that were made before an administrator shared the `db` folder, get the
// permissions that its sharing asks for. Only this account's own files change.
void SetSharingOfSettingFiles(const Database& db, os::Sharing sharing) {
  os::SetFileSharing(db.IdFile(), sharing);
  os::SetFileSharing(db.AppFolder() / kOptionsFileName, sharing);
  os::SetFileSharing(db.AppFolder() / kKeyTableFileName, sharing);
}

}  // namespace

std::int32_t CountUserFiles(const Database& db) {
  const auto numbers = db.UserFileNumbers();
  std::int32_t count = 0;
  while (static_cast<std::size_t>(count) < numbers.size() && numbers[static_cast<std::size_t>(count)] == count) ++count;
  return count;
}

std::vector<ReadUser> TidyUserFolder(const os::InstallationLock& held, Database& db) {
  os::RemoveStaleTempFiles(db.DbFolder());
  RemoveStaleAppFolderTempFiles(db);
  const std::vector<std::int32_t> numbers = db.UserFileNumbers();
  const os::Sharing sharing = os::SharingOf(db.DbFolder());
  SetSharingOfSettingFiles(db, sharing);
  if (!IsGapless(numbers)) {
    for (const std::int32_t n : numbers) os::SetFileSharing(db.UserFile(n), sharing);
    for (std::int32_t n : CloseNumberingGaps(held, db, numbers)) Database::CutPartialRecord(held, db.UserFile(n));
    return ReadUsers(db);
  }
  // Every number up to the last is taken, so no file moves, and only a file
  // that ends in part of a record has to be told from a stray one, which is
  // never cut: after a clean run, each file is opened once.
  std::vector<ReadUser> users;
  users.reserve(std::min(numbers.size(), static_cast<std::size_t>(kMaxUsers)));
  std::string record1;
  for (const std::int32_t n : numbers) {
    const auto file = db.UserFile(n);
    std::int64_t size = -1;
    UserIdentity identity = UserIdentity::ReadAtStart(file, record1, sharing, size);
    if (EndsInPartialRecord(size) && Database::IsRecordFile(file)) Database::CutPartialRecord(held, file);
    if (users.size() < static_cast<std::size_t>(kMaxUsers)) users.push_back(UserFrom(std::move(identity), record1));
  }
  return users;
}

std::vector<ReadUser> ReadUsers(const Database& db) {
  const std::int32_t count = std::min(CountUserFiles(db), static_cast<std::int32_t>(kMaxUsers));
  // Each file is read once: the bytes give both the user's identity and the
  // record deciphered from them.
  std::string record1;
  std::vector<ReadUser> users;
  users.reserve(static_cast<std::size_t>(count));
  for (std::int32_t n = 0; n < count; ++n) {
    UserIdentity identity = UserIdentity::Read(db.UserFile(n), &record1);
    users.push_back(UserFrom(std::move(identity), record1));
  }
  return users;
}

UserFolderAtStart PrepareUserFolder(Database& db) {
  UserFolderAtStart at;
  try {
    os::CreateOwnerFolder(db.DbFolder());
  } catch (const Error& e) {
    at.folderFailure = e;
    return at;
  }
  std::optional<os::InstallationLock> lock;
  try {
    lock.emplace(db.DbFolder());
    at.users = TidyUserFolder(*lock, db);
  } catch (const Error& e) {
    at.tidyFailure = e;
    at.users = ReadUsers(db);
  }
  if (lock && !at.users.empty()) {
    try {
      at.lastUser = db.LoadLastUser(*lock);
    } catch (const Error&) {
      // An unreadable `id` file only loses the preselection.
    }
  }
  return at;
}

}  // namespace keyloft
