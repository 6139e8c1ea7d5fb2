#include "login/SealNow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "login/HintCheck.h"
#include "login/UserSealing.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

using test::ReadBytes;

constexpr seal::Argon2Cost kCheap{1, 64, 1};

Fields Account(int i) {
  const std::string n = std::to_string(i);
  return {"title " + n, "user " + n, "pass " + n, "", "", "notes " + n};
}

// Runs the work as the fake does, then changes the user file as another
// window would while the key was derived.
class MeddlingBackgroundWork : public test::ThreadBackgroundWork {
 public:
  void Run(std::chrono::milliseconds pause, const std::function<void()>& work) override {
    ThreadBackgroundWork::Run(pause, work);
    if (meddle) meddle();
  }
  std::function<void()> meddle;
};

class SealNow : public testing::Test {
 protected:
  SealNow() : db_(folder_.path()), path_(db_.UserFile(0)) {
    db_.WriteRecord(test::Locked(db_), {"my hint", "alice", "secret", "", "", ""}, path_, 0);
    for (int i = 1; i <= 3; ++i) db_.WriteRecord(test::Locked(db_), Account(i), path_, i + 1);
  }

  test::TempFolder folder_;
  Database db_;
  std::filesystem::path path_;
  test::FakeServices fakes_;
  MeddlingBackgroundWork background_;
  Services services_{fakes_.messages, fakes_.files,    fakes_.waitCursor, fakes_.clipboard,
                     fakes_.shell,    fakes_.programs, background_};
};

// The key is derived as background work; then the file is sealed and the
// window keeps its accounts under the new seal, with record 1 as written.
TEST_F(SealNow, SealsTheShownFileAndKeepsTheSeal) {
  ShownUserFile user(path_, UserIdentity::Read(path_));
  EXPECT_EQ(SealShownUser(db_, user, services_, kCheap), SealOutcome::Sealed);
  EXPECT_EQ(background_.pauses, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(0)});
  ASSERT_TRUE(user.Seal().Sealed());
  EXPECT_EQ(seal::ReadSealHeader(db_.ReadRecord(path_, 1).fields), user.Seal().Open().header);
  EXPECT_TRUE(seal::Unseal(user.Seal().Open().header, "secret"));
  EXPECT_TRUE(user.Seal().IsLoginPassword("secret"));
  EXPECT_EQ(user.Seal().Opened(db_.ReadRecord(path_, 4).fields, 4), Account(3));
  EXPECT_EQ(fakes_.messages.shown.back().text, kSealedMessage);
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
  EXPECT_TRUE(user.IfStillShown(4, [](const os::InstallationLock&) {}));

  // Sealed already: nothing more is done.
  const std::string sealed = ReadBytes(path_);
  EXPECT_EQ(SealShownUser(db_, user, services_, kCheap), SealOutcome::Sealed);
  EXPECT_EQ(background_.pauses.size(), 1u);
  EXPECT_TRUE(ReadBytes(path_) == sealed);
}

// Whatever stops the seal, the file stays classic byte for byte and the
// window keeps it so.
TEST_F(SealNow, ARefusedSealWritesNothing) {
  struct Case {
    const char* what;
    std::function<void()> before;      // before the window reads the file
    std::function<void()> afterShown;  // after it has
    std::function<void()> meddle;      // while the key is derived
    SealOutcome outcome;
    std::string said;
  };
  const auto write = [&](const Fields& fields, std::int32_t r) {
    return [this, fields, r] { db_.WriteRecord(test::Locked(db_), fields, path_, r); };
  };
  const Fields tooLong{"Diary",
                       std::string(100, 'u'),
                       std::string(100, 'p'),
                       std::string(200, 'w'),
                       std::string(200, 'e'),
                       std::string(3000, 'n')};
  // What the file holds after another window changed it during the key
  // derivation.
  std::string meddled;
  const Case cases[] = {
      {"a hint that gives the password away",
       write({"not a SECRET", "alice", "secret", "", "", ""}, 1),
       {},
       {},
       SealOutcome::Refused,
       kHintRevealsPasswordMessage},
      {"an account too long for a sealed record",
       write(tooLong, 3),
       {},
       {},
       SealOutcome::Refused,
       "Error 5: The user file could not be sealed: These accounts are too long to be sealed: \"Diary\" (record 3)."},
      {"a file changed by another window before",
       {},
       write(Account(8), 2),
       {},
       SealOutcome::ChangedElsewhere,
       kChangedElsewhereMessage},
      {"a file changed by another window while the key was derived",
       {},
       {},
       [&] {
         write({"my hint", "alice", "another password", "", "", ""}, 1)();
         meddled = ReadBytes(path_);
       },
       SealOutcome::ChangedElsewhere,
       kChangedElsewhereMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path_);
    db_.WriteRecord(test::Locked(db_), {"my hint", "alice", "secret", "", "", ""}, path_, 0);
    for (int i = 1; i <= 3; ++i) db_.WriteRecord(test::Locked(db_), Account(i), path_, i + 1);
    if (c.before) c.before();
    ShownUserFile user(path_, UserIdentity::Read(path_));
    if (c.afterShown) c.afterShown();
    background_.meddle = c.meddle;
    meddled.clear();
    const std::string before = ReadBytes(path_);

    EXPECT_EQ(SealShownUser(db_, user, services_, kCheap), c.outcome);
    EXPECT_NE(fakes_.messages.shown.back().text.find(c.said), std::string::npos) << fakes_.messages.shown.back().text;
    EXPECT_FALSE(user.Seal().Sealed());
    EXPECT_TRUE(ReadBytes(path_) == (meddled.empty() ? before : meddled));
    EXPECT_EQ(fakes_.waitCursor.depth, 0);
  }
}

}  // namespace
}  // namespace keyloft
