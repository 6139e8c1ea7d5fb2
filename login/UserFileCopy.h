#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace keyloft {

class Database;

// Whole user files are copied byte for byte: an exported user file is the
// user file itself.

// Copies `from` to a new file `to`; an existing `to` is never overwritten.
void CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies `from` over `to` through a temporary file beside `to`, renamed into
// place at the end: a failure never destroys or half-writes `to`.
void CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// What is wrong with a file offered as an exported user file, or nothing: it
// must be a whole number of records, at least one, whose user record has a
// salt of key codes and a user name that is not blank.
std::optional<std::string> ExportedUserFileProblem(Database& db, const std::filesystem::path& file);

}  // namespace keyloft
