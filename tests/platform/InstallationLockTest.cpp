#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

using namespace std::chrono_literals;

TEST(InstallationLock, OneHolderAtATimeAndFreeAgainWhenReleased) {
  test::TempFolder folder;
  std::optional<os::InstallationLock> first(std::in_place, folder.path());
  try {
    os::InstallationLock second(folder.path(), 50ms);
    FAIL() << "a second holder got the lock";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
    EXPECT_STREQ(e.what(), os::kLockBusyMessage);
  }
  first.reset();
  EXPECT_NO_THROW(os::InstallationLock(folder.path(), 50ms));
}

TEST(InstallationLock, MissingFolderIsAnErrorNotAWait) {
  test::TempFolder folder;
  try {
    os::InstallationLock lock(folder.path() / "missing", 50ms);
    FAIL() << "locked in a missing folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
  }
}

}  // namespace
}  // namespace keyloft
