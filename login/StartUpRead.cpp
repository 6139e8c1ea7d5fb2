/*
 * Reads and tidies the user folder on a thread of its own from construction, so that windows can
 * be made meanwhile. Take joins that thread, then hands over the result or rethrows what the
 * thread threw.
 */
#include "login/StartUpRead.h"

#include <algorithm>
#include <array>
#include <utility>

#include "login/UserFolder.h"
#include "login/UserTable.h"
#include "platform/OsFile.h"
#include "store/ChunkWork.h"

namespace keyloft {

std::vector<ReadUser> ReadUsers(const Database& db) {
  const std::int32_t count = std::min(CountUserFiles(db), static_cast<std::int32_t>(kMaxUsers));
  // Each file is read once: the bytes give both the user's identity and the
  // record deciphered from them.
  std::array<std::string, 2> record1;  // each worker's
  std::vector<ReadUser> users;
  users.reserve(static_cast<std::size_t>(count));
  ChunkWork::InOrder<ReadUser>(
      count,
      [&](std::int32_t n, std::int32_t worker) {
        // Buffers are indexed by worker so that two workers reading at once never share one; the
        // worker number must be 0 or 1.
        std::string& bytes = record1[static_cast<std::size_t>(worker)];
        ReadUser read{UserIdentity::Read(db.UserFile(n), &bytes), std::nullopt};
        // A short or unreadable first record leaves user empty while the identity is kept.
        if (bytes.size() == kRecordSize) read.user = Database::Decipher(bytes);
        return read;
      },
      [&](std::int32_t, ReadUser& read) { users.push_back(std::move(read)); });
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
  try {
    os::InstallationLock lock(db.DbFolder());
    TidyUserFolder(db);
  } catch (const Error& e) {
    at.tidyFailure = e;
  }
  at.users = ReadUsers(db);
  return at;
}

StartUpRead::StartUpRead(const std::filesystem::path& appFolder)
    : db_(appFolder), worker_([this] {
        try {
          result_ = PrepareUserFolder(db_);
        } catch (...) {
          failure_ = std::current_exception();
        }
      }) {}

StartUpRead::~StartUpRead() {
  if (worker_.joinable()) worker_.join();
}

UserFolderAtStart StartUpRead::Take() {
  if (worker_.joinable()) worker_.join();
  // std::exchange clears the stored failure, so a second Take does not throw it again.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return std::move(result_);
}

}  // namespace keyloft
