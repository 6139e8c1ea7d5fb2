#include "login/UserFolder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/database.h"

namespace keyloft {
namespace {

// The user named in the `id` file, when there is one that can be read.
std::optional<std::int32_t> LastUser(Database& db) {
  std::error_code ec;
  if (!std::filesystem::exists(db.IdFile(), ec)) return std::nullopt;
  try {
    return db.LoadLastUser();
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Gives the numbers of the user files afterwards.
std::vector<std::int32_t> CloseNumberingGaps(Database& db) {
  std::vector<std::int32_t> users, strays;
  for (std::int32_t n : db.UserFileNumbers()) (Database::IsRecordFile(db.UserFile(n)) ? users : strays).push_back(n);
  const auto last = LastUser(db);
  bool moved = false;
  std::int32_t slot = 0;
  for (std::int32_t& n : users) {
    while (std::binary_search(strays.begin(), strays.end(), slot)) ++slot;
    if (n != slot) {
      // The `id` file first: a crash between the two steps leaves it naming
      // the number that the next start moves this user to.
      if (last == n) db.SaveLastUser(slot);
      os::RenameNoReplace(db.UserFile(n), db.UserFile(slot));
      n = slot;
      moved = true;
    }
    ++slot;
  }
  if (moved) os::FlushFolder(db.DbFolder());
  return users;
}

}  // namespace

std::int32_t CountUserFiles(const Database& db) {
  const auto numbers = db.UserFileNumbers();
  std::int32_t count = 0;
  while (static_cast<std::size_t>(count) < numbers.size() && numbers[static_cast<std::size_t>(count)] == count) ++count;
  return count;
}

void TidyUserFolder(Database& db) {
  os::RemoveStaleTempFiles(db.DbFolder());
  for (std::int32_t n : CloseNumberingGaps(db)) Database::CutPartialRecord(db.UserFile(n));
}

}  // namespace keyloft
