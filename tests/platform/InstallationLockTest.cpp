/*
 * Tests for the installation lock on a folder. A holder keeps the lock for as long as the object
 * lives, and a second taker gives up after its short wait with a permission error and the busy
 * message. What sits at the lock file's path is checked before anything is waited on. A missing
 * folder fails at once with a not-found error.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "tests/support/TempFolder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace keyloft {
namespace {

using namespace std::chrono_literals;

TEST(InstallationLock, OneHolderAtATimeAndFreeAgainWhenReleased) {
  test::TempFolder folder;
  // The first holder is kept in an optional so it can be released in the middle of the test with
  // reset().
  std::optional<os::InstallationLock> first(std::in_place, folder.path());
  try {
    os::InstallationLock second(folder.path(), 50ms);
    FAIL() << "a second holder got the lock";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
    EXPECT_STREQ(e.what(), os::kLockBusyMessage);
  }
  first.reset();
  // Once the first holder is gone, a new lock in the same folder succeeds within its 50 ms wait.
  EXPECT_NO_THROW(os::InstallationLock(folder.path(), 50ms));
}

// Anyone who may write the `db` folder can delete the lock file: the holder
// must still shut out every other writer.
TEST(InstallationLock, ADeletedLockFileDoesNotEndTheExclusion) {
  test::TempFolder folder;
  const os::InstallationLock first(folder.path());
  std::error_code refusedWhereTheSystemKeepsItOpen;
  // The removal takes an error code because some systems refuse to delete a file that is held
  // open. In either case the second taker must still be refused.
  std::filesystem::remove(folder.path() / os::kLockFileName, refusedWhereTheSystemKeepsItOpen);
  try {
    os::InstallationLock second(folder.path(), 50ms);
    FAIL() << "a second holder got the lock after the lock file was deleted";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
  }
}

#ifndef _WIN32
// A pipe is never waited on; a folder or a link is not taken for the lock
// file. Each is an error that says what to remove.
TEST(InstallationLock, OnlyARegularFileServesAsTheLockFile) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&, const std::filesystem::path&)> make;
  } cases[] = {
      {"a pipe", [](const std::filesystem::path& lock,
                    const std::filesystem::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"a folder", [](const std::filesystem::path& lock,
                      const std::filesystem::path&) { std::filesystem::create_directory(lock); }},
      {"a link to a file",
       [](const std::filesystem::path& lock, const std::filesystem::path& target) {
         test::WriteBytes(target, "");
         std::filesystem::create_symlink(target, lock);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The link target lies in a separate folder, so the link points outside the locked folder.
    test::TempFolder folder, outside;
    const auto lock = folder.path() / os::kLockFileName;
    c.make(lock, outside.path() / "target");
    try {
      os::InstallationLock taken(folder.path(), 50ms);
      ADD_FAILURE() << "locked";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrPathFileAccess);
      EXPECT_NE(std::string(e.what()).find(os::PathText(lock)), std::string::npos) << e.what();
      // The message must name the path that was found and tell the user to remove it.
      EXPECT_NE(std::string(e.what()).find("Remove it"), std::string::npos) << e.what();
    }
  }
}
#endif

TEST(InstallationLock, MissingFolderIsAnErrorNotAWait) {
  test::TempFolder folder;
  try {
    // The folder itself does not exist, so the error is not-found even though a wait time is
    // given.
    os::InstallationLock lock(folder.path() / "missing", 50ms);
    FAIL() << "locked in a missing folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
  }
}

}  // namespace
}  // namespace keyloft
