#pragma once

#include <cstdint>

namespace keyloft {

class Database;

// The number of users: the user files numbered 0, 1, 2, ... without a gap,
// counted afresh. Other files, such as temp files, are not counted, and
// neither is a user file behind a gap that start-up could not close.
std::int32_t CountUserFiles(const Database& db);

// Sets right what a killed or failed run can leave in the `db` folder. The
// caller holds the installation lock. Temp files older than this run are
// removed; user files move down, in their order, to close gaps in the
// numbering, the `id` file moving with the user it names; a partial record at
// the end of a user file is cut off. Only files that read as user files move
// or are cut: any other file keeps its name and content, and its number is
// not given to a user. A failed rename is an error that loses no file.
void TidyUserFolder(Database& db);

}  // namespace keyloft
