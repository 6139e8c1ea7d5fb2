#pragma once

#include <filesystem>

#include "store/cipher/KeyTables.h"
#include "store/database.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace keyloft::test {

// Fresh random key tables in the app folder `appFolder` (its key table
// file), in use while the object lives, as another installation would have
// them; the built-in tables are in use again afterwards.
class OtherKeyTables {
 public:
  explicit OtherKeyTables(const std::filesystem::path& appFolder) : file_(appFolder / kKeyTableFileName) {
    KeyTables::Random().WriteNewFile(file_);
    LoadKeyTables(appFolder);
  }
  OtherKeyTables(const OtherKeyTables&) = delete;
  OtherKeyTables& operator=(const OtherKeyTables&) = delete;
  ~OtherKeyTables() {
    std::filesystem::remove(file_);
    LoadKeyTables(file_.parent_path() / "no-such-folder");
  }

 private:
  std::filesystem::path file_;
};

// Writes a user file at `to` that holds the user record `fields` alone,
// written by another installation with key tables of its own.
inline void WriteUserOfOtherKeyTables(const Fields& fields, const std::filesystem::path& to) {
  const TempFolder other;
  const Database there(other.path());
  {
    const OtherKeyTables tables(other.path());
    Database writer(other.path());
    writer.WriteRecord(Locked(writer), fields, writer.UserFile(0), 0);
  }
  std::filesystem::copy_file(there.UserFile(0), to);
}

}  // namespace keyloft::test
