#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace keyloft {

class Database;

// Whole user files are copied byte for byte: an exported user file is the
// user file itself. Copies go through a private temp file beside the target,
// in chunks, so that neither the whole file nor a half-written target ever
// exists.

// The largest file that import takes: 64 MiB, far above any real user (one
// with 10,000 accounts has 38 MB) and far below the memory of any machine.
inline constexpr std::int64_t kMaxImportBytes = std::int64_t{64} << 20;

// Copies `from` to a new file `to`, which appears whole or not at all; an
// existing `to` is never overwritten. The new file is shared as its folder
// says (a user file in a shared installation).
void CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies `from` over `to` for its owner alone: a failure never destroys or
// half-writes `to`.
void CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// What is wrong with a file offered as an exported user file, or nothing: it
// must be a whole number of records, at least one, and no larger than
// kMaxImportBytes; its user record must have a salt of key codes, a user name
// that is not blank, and decipher with this installation's key tables.
std::optional<std::string> ExportedUserFileProblem(Database& db, const std::filesystem::path& file);

}  // namespace keyloft
