#pragma once

#include <cstdint>
#include <filesystem>

namespace keyloft {

class Database;

// The number of user files in the `db` folder, counted afresh. Other files,
// such as a temp file left by an interrupted deletion, are not counted.
std::int32_t CountUserFiles(const Database& db);

// Moves user files down so that they are numbered 0 to count - 1 again after
// an interrupted renumbering left a gap; their order stays. A failed rename is
// an error that leaves every file in place.
void CloseNumberingGaps(const Database& db);

}  // namespace keyloft
