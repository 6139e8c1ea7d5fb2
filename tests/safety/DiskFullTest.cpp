// On a full disk, an append and the creation of a user leave every file as it
// was: no partial record, no empty user file, no temp file. The disk is a
// small tmpfs, which only root can mount.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "login/UserFileCopy.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/database.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

// Every file of the folder with its size and a hash of its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = test::ReadBytes(entry.path());
    files[entry.path().string()] =
        std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

class DiskFull : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a small tmpfs can only be mounted by root; the full disk is not tried";
    disk_ = folder_.path() / "disk";
    std::filesystem::create_directory(disk_);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno)
                   << "); the full disk is not tried";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
  }

  // Writes a file until the disk has no room left.
  void Fill() {
    os::File filler(disk_ / "filler", os::File::Access::CreateNew);
    const std::vector<std::uint8_t> page(4096, 'f');
    try {
      for (std::int64_t at = 0;; at += static_cast<std::int64_t>(page.size())) filler.WriteAt(at, page);
    } catch (const Error& e) {
      ASSERT_EQ(e.number(), kErrDiskFull) << e.what();
    }
  }

  test::TempFolder folder_;
  std::filesystem::path disk_;
  bool mounted_ = false;
};

TEST_F(DiskFull, AppendAndCreateLeaveEveryFileAsTheyWere) {
  Database db(disk_);
  std::filesystem::create_directory(db.DbFolder());
  db.WriteRecord(test::Locked(db), {"hint", "ann", "pw", "", "", ""}, db.UserFile(0), 0);
  db.WriteRecord(test::Locked(db), {"title", "login", "password", "site", "mail", "notes"}, db.UserFile(0), 2);
  Fill();
  const auto before = Snapshot(disk_);
  struct Case {
    const char* what;
    std::function<void()> action;
  };
  const Case cases[] = {
      {"append",
       [&] {
         db.WriteRecord(test::Locked(db), {"new", "", "", "", "", ""}, db.UserFile(0), 3);
       }},
      {"create a user",
       [&] {
         db.WriteRecord(test::Locked(db), {"hint", "bob", "pw", "", "", ""}, db.UserFile(1), 0);
       }},
      {"import a user", [&] { CopyToNewFile(db.UserFile(0), db.UserFile(1)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.action();
      ADD_FAILURE() << "written on a full disk";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrDiskFull) << e.what();
    }
    EXPECT_EQ(Snapshot(disk_), before);
  }
}

}  // namespace
}  // namespace keyloft
