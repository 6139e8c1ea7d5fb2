#include "login/UserFolder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/ChunkWork.h"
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

// True when the rising numbers are 0 to n - 1.
bool IsGapless(const std::vector<std::int32_t>& numbers) {
  return numbers.empty() || numbers.back() == static_cast<std::int32_t>(numbers.size()) - 1;
}

// True for a file of at least one record whose length is not a whole number
// of records.
bool EndsInPartialRecord(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return !ec && size >= static_cast<std::uintmax_t>(kRecordSize) && size % kRecordSize != 0;
}

// Gives the numbers of the user files afterwards.
std::vector<std::int32_t> CloseNumberingGaps(Database& db, const std::vector<std::int32_t>& numbers) {
  std::vector<std::int32_t> users, strays;
  for (std::int32_t n : numbers) (Database::IsRecordFile(db.UserFile(n)) ? users : strays).push_back(n);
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
  const std::vector<std::int32_t> numbers = db.UserFileNumbers();
  if (IsGapless(numbers)) {
    // Every number up to the last is taken, so no file moves, and only a
    // file that ends in part of a record has to be told from a stray one,
    // which is never cut: after a clean run, no user file is read here.
    // The lengths are looked up on two threads, the cuts made in order here.
    ChunkWork::InOrder<bool>(
        static_cast<std::int32_t>(numbers.size()),
        [&](std::int32_t n, std::int32_t) { return EndsInPartialRecord(db.UserFile(n)); },
        [&](std::int32_t n, bool partial) {
          if (partial && Database::IsRecordFile(db.UserFile(n))) Database::CutPartialRecord(db.UserFile(n));
        });
    return;
  }
  for (std::int32_t n : CloseNumberingGaps(db, numbers)) Database::CutPartialRecord(db.UserFile(n));
}

}  // namespace keyloft
