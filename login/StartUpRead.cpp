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
  std::vector<std::array<ReadUser, ChunkWork::kChunkRecords>> slots(ChunkWork::kSlots + 1);
  const auto firstOf = [](std::int32_t chunk) { return chunk * ChunkWork::kChunkRecords; };
  const auto sizeOf = [&](std::int32_t chunk) { return std::min(ChunkWork::kChunkRecords, count - firstOf(chunk)); };
  ChunkWork work(ChunkWork::ChunksOf(0, count - 1), [&](std::int32_t chunk, std::int32_t slot, std::int32_t) {
    std::string record1;
    for (std::int32_t j = 0; j < sizeOf(chunk); ++j) {
      ReadUser& read = slots[static_cast<std::size_t>(slot)][static_cast<std::size_t>(j)];
      read.identity = UserIdentity::Read(db.UserFile(firstOf(chunk) + j), &record1);
      read.user.reset();
      if (record1.size() == kRecordSize) read.user = Database::Decipher(record1);
    }
  });
  std::vector<ReadUser> users;
  users.reserve(static_cast<std::size_t>(count));
  for (std::int32_t chunk = 0; const auto slot = work.Next(); ++chunk)
    for (std::int32_t j = 0; j < sizeOf(chunk); ++j)
      users.push_back(std::move(slots[static_cast<std::size_t>(*slot)][static_cast<std::size_t>(j)]));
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
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return std::move(result_);
}

}  // namespace keyloft
