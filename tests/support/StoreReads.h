#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InstallationLock.h"
#include "store/database.h"

namespace keyloft::test {

// The names in the `db` folder of `db` but the lock file's, sorted.
inline std::vector<std::string> DbFileNames(const Database& db) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(db.DbFolder()))
    if (entry.path().filename() != os::kLockFileName) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Records first to last of a user file as the store's one-pass read hands
// them out, each with its salt, kept as single reads give them.
inline std::vector<Record> ReadRecords(Database& db, const std::filesystem::path& path, std::int32_t first,
                                       std::int32_t last) {
  std::vector<Record> records;
  db.ReadRecords(path, first, last, [&](std::string_view salt, RecordTexts&& texts) {
    Record record;
    std::copy(salt.begin(), salt.end(), record.salt.begin());
    record.fields = texts.ToFields();
    records.push_back(std::move(record));
  });
  return records;
}

}  // namespace keyloft::test
