#include "login/UserFolder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/database.h"

namespace keyloft {
namespace {

// True for the names of user files: a user number in decimal digits, without
// sign, blank, leading zero or extension.
bool IsUserFileName(const std::string& name) {
  if (name.empty() || name.size() > 9) return false;
  if (name.size() > 1 && name[0] == '0') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers of the user files present, in rising order.
std::vector<std::int32_t> UserNumbers(const Database& db) {
  std::vector<std::int32_t> numbers;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(db.DbFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (IsUserFileName(name) && entry.is_regular_file(ec)) numbers.push_back(std::stoi(name));
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

std::int32_t CountUserFiles(const Database& db) { return static_cast<std::int32_t>(UserNumbers(db).size()); }

void CloseNumberingGaps(const Database& db) {
  const auto numbers = UserNumbers(db);
  bool moved = false;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto target = static_cast<std::int32_t>(i);
    if (numbers[i] == target) continue;
    os::RenameNoReplace(db.UserFile(numbers[i]), db.UserFile(target));
    moved = true;
  }
  if (moved) os::FlushFolder(db.DbFolder());
}

}  // namespace keyloft
