#pragma once

#include <filesystem>

#include "platform/InstallationLock.h"
#include "store/database.h"

namespace keyloft::test {

// The installation lock of `db`'s folder, for one statement of a test that
// changes the user files as another window would:
// `db.WriteRecord(test::Locked(db), fields, path, r)`. The `db` folder is
// made first when it is missing.
inline os::InstallationLock Locked(const Database& db) {
  std::filesystem::create_directories(db.DbFolder());
  return os::InstallationLock(db.DbFolder());
}

}  // namespace keyloft::test
