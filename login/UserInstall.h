#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/InstallationLock.h"

namespace keyloft {

class Database;

// Why `file` cannot be installed as a user, as the user is told, or nothing
// when it is an exported user file.
std::optional<std::string> ExportedUserFileRefusal(Database& db, const std::filesystem::path& file);

// What installing an exported user file came to: the new user's number, or
// why nothing was written.
struct Installation {
  std::int32_t user = -1;
  std::string refusal;  // empty when the user was installed
};

// Installs an exported user file as the next user: checks the file, takes the
// user count as the new user's number, keeps to the user limit and copies the
// file whole to the new user file, which never replaces a file. The caller
// holds the installation lock for this and whatever else belongs to the same
// operation. A failure of the file system is an Error and writes nothing.
Installation InstallAsNextUser(const os::InstallationLock& held, Database& db, const std::filesystem::path& file);

}  // namespace keyloft
