#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace keyloft::test {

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
