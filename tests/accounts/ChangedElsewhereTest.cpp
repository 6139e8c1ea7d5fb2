// An account window knows its user by record 1 of the user file and by the
// number of records its list shows: when another window has changed either,
// every write is refused, nothing is written, and the window is told once to
// go back to the login window.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "login/UserRecord.h"
#include "tests/accounts/AccountFixture.h"
#include "tests/accounts/AccountWindowLogic.h"
#include "tests/support/Locked.h"

namespace keyloft::test {
namespace {

using Answer = MessageBox::Answer;

// Each test starts from alice (user 0) with two accounts and bob (user 1) with one. The matrix
// test calls Fill again for every pair, so each change and write meet the same folder.
class ChangedElsewhere : public AccountFixture {
 protected:
  void SetUp() override { Fill(); }

  // Alice (user 0) with two accounts, and bob (user 1) with one, afresh.
  void Fill() {
    // Removing the whole folder first means a user file copied in, renumbered or deleted by the
    // previous case cannot leak into the next one.
    std::filesystem::remove_all(db_.DbFolder());
    std::filesystem::create_directories(db_.DbFolder());
    // Alice's file gets her user record first; WriteAccounts(2) then adds her accounts at
    // positions 2 and 3, which the changes below overwrite (3), delete (2) or append after (4).
    db_.WriteRecord(test::Locked(db_), {"hint", "alice", "secret", "", "", ""}, UserFile(), 0);
    WriteAccounts(2);
    // Bob's file is needed so that deleting user 0 has a next user to take the number, as the last
    // two changes rely on.
    db_.WriteRecord(test::Locked(db_), {"", "bob", "pw bob", "", "", ""}, db_.UserFile(1), 0);
    db_.WriteRecord(test::Locked(db_), RecordFromRow(Account(9)), db_.UserFile(1), 2);
  }

  // Every file of the `db` folder but the lock's, byte for byte.
  std::map<std::string, std::string> Folder() const {
    // The map holds every user file's bytes keyed by file name, leaving out the lock file, so
    // comparing two snapshots shows any file written, added, removed or renamed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(db_.DbFolder()))
      if (entry.path().filename() != os::kLockFileName)
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
  }
};

// Both windows load alice with two accounts. Once a appends a third, the file holds one more
// record than b's list shows, so b's append is refused.
TEST_F(ChangedElsewhere, OfTwoWindowsAppendingToOneUserTheSecondIsRefusedAndOverwritesNothing) {
  AccountWindowLogic a(app_.path(), 0);
  AccountWindowLogic b(app_.path(), 0);
  ASSERT_TRUE(a.loaded && b.loaded);

  ASSERT_EQ(a.saves.AppendAccount(Account(3)), SaveOutcome::Saved);
  const std::string afterA = ReadBytes(UserFile());
  EXPECT_EQ(b.saves.AppendAccount(Account(4)), SaveOutcome::ChangedElsewhere);

  // The file must still hold exactly a's bytes, so b's Account(4) was written nowhere.
  EXPECT_EQ(ReadBytes(UserFile()), afterA);
  EXPECT_EQ(FileRows(), (std::vector<AccountRow>{Account(1), Account(2), Account(3)}));
  ASSERT_EQ(b.fakes.messages.shown.size(), 1u);
  EXPECT_EQ(b.fakes.messages.shown[0].text, kChangedElsewhereMessage);
  // The message carries the title of the action that was refused.
  EXPECT_EQ(b.fakes.messages.shown[0].title, "New Account");
  // A refused window keeps showing what it had loaded; it is not refreshed to three rows.
  EXPECT_EQ(b.list.Count(), 2);
  EXPECT_EQ(b.toldToLeave, 1);

  // Refused from then on, and told only once; the other window goes on.
  EXPECT_EQ(b.saves.SaveEdit(1, Account(5)), SaveOutcome::ChangedElsewhere);
  // After the first refusal every later write is refused too, and the counter stays at 1, so the
  // window is sent back only once.
  EXPECT_EQ(b.toldToLeave, 1);
  EXPECT_EQ(ReadBytes(UserFile()), afterA);
  // Window a's own append updated what it knows of the file, so its edit of row 3 still goes
  // through.
  EXPECT_EQ(a.saves.SaveEdit(3, Account(6)), SaveOutcome::Saved);
  EXPECT_EQ(a.toldToLeave, 0);
}

// Six changes by another Database times five writes by the window make 30 cases, each run on a
// freshly filled folder.
TEST_F(ChangedElsewhere, WhatAnotherWindowChangedRefusesEveryWriteOfThisOne) {
  const struct {
    const char* what;
    std::function<void(Database&)> elsewhere;
    bool countOnly;  // record 1 unchanged: the login information does not mind
  } changes[] = {
      {"appended an account",
       [](Database& db) { db.WriteRecord(test::Locked(db), RecordFromRow(Account(7)), db.UserFile(0), 4); }, true},
      {"deleted an account", [](Database& db) { db.DeleteRecord(test::Locked(db), db.UserFile(0), 2); }, false},
      {"saved the login information",
       [](Database& db) { db.WriteRecord(test::Locked(db), UserRecordFields("alicia", "new", ""), db.UserFile(0), 1); },
       false},
      {"deleted the user, and the next took the number",
       [](Database& db) { db.DeleteUserFile(test::Locked(db), db.UserFile(0), 0, 2); }, false},
      {"edited an account in its place",
       [](Database& db) { db.WriteRecord(test::Locked(db), RecordFromRow(Account(7)), db.UserFile(0), 3); }, false},
      {"deleted the user and bob, and an earlier import of the same file took the number",
       [](Database& db) {
         // With three user files (alice, bob, the copy), deleting number 0 twice renumbers the
         // copy to 0. The window's user number then names a file with alice's bytes, and every
         // write must still be refused.
         std::filesystem::copy_file(db.UserFile(0), db.UserFile(2));
         db.DeleteUserFile(test::Locked(db), db.UserFile(0), 0, 3);
         db.DeleteUserFile(test::Locked(db), db.UserFile(0), 0, 2);
       },
       false},
  };
  const struct {
    const char* what;
    const char* title;
    std::function<bool(AccountWindowLogic&)> refused;
  } writes[] = {
      {"append", "New Account",
       [](AccountWindowLogic& w) { return w.saves.AppendAccount(Account(8)) == SaveOutcome::ChangedElsewhere; }},
      {"edit", "Edit Account",
       [](AccountWindowLogic& w) { return w.saves.SaveEdit(1, Account(8)) == SaveOutcome::ChangedElsewhere; }},
      {"delete", "Delete Account",
       [](AccountWindowLogic& w) {
         // Delete asks first; answering Yes makes a refused delete show up as the list still
         // holding two rows.
         w.fakes.messages.answers = {Answer::Yes};
         w.commands.Delete();
         return w.list.Count() == 2;
       }},
      {"login information", "Edit User Information",
       [](AccountWindowLogic& w) {
         return w.loginInformation.Save("mallory", "pw", "") == LoginInfoOutcome::ChangedElsewhere;
       }},
      {"opening the login information", "Edit User Information",
       [](AccountWindowLogic& w) { return !w.loginInformation.Read(); }},
  };
  for (const auto& change : changes) {
    for (const auto& write : writes) {
      SCOPED_TRACE(std::string(write.what) + " after another window " + change.what);
      Fill();
      AccountWindowLogic window(app_.path(), 0);
      ASSERT_TRUE(window.loaded);
      // A second Database on the same installation plays the other window.
      Database other(app_.path());
      change.elsewhere(other);
      // The snapshot is taken after the other window's change, so a refused write must leave the
      // folder exactly as that change left it.
      const auto before = Folder();
      const bool loginInformation = std::string(write.title) == "Edit User Information";
      // Only one kind of pair goes through: an appended account combined with a login-information
      // write or read, since record 1 is unchanged. For example, "appended an account" with
      // "opening the login information" expects Read to succeed.
      const bool refused = !(change.countOnly && loginInformation);

      EXPECT_EQ(write.refused(window), refused);

      if (refused) {
        EXPECT_TRUE(Folder() == before);
        ASSERT_FALSE(window.fakes.messages.shown.empty());
        EXPECT_EQ(window.fakes.messages.shown.back().text, kChangedElsewhereMessage);
        EXPECT_EQ(window.fakes.messages.shown.back().title, write.title);
        EXPECT_EQ(window.toldToLeave, 1);
      }
    }
  }
}

// The window's own saves must not count as changes made elsewhere, even after it rewrites record 1
// itself.
TEST_F(ChangedElsewhere, TheWindowsOwnChangesToRecord1KeepItsUser) {
  AccountWindowLogic window(app_.path(), 0);
  window.fakes.messages.answers = {Answer::Yes};

  ASSERT_EQ(window.loginInformation.Save("alicia", "new pw", "new hint"), LoginInfoOutcome::Saved);
  ASSERT_EQ(window.saves.AppendAccount(Account(3)), SaveOutcome::Saved);
  // Row 1 is Account(1), so after the delete and the next append the file holds accounts 2, 3 and
  // 4.
  window.list.ItemClick(1);
  window.commands.Delete();  // rewrites the file, record 1 under a fresh salt
  ASSERT_EQ(window.saves.AppendAccount(Account(4)), SaveOutcome::Saved);

  EXPECT_EQ(FileRows(), (std::vector<AccountRow>{Account(2), Account(3), Account(4)}));
  const auto shown = window.loginInformation.Read();
  ASSERT_TRUE(shown);
  // Read still works after the rewrite and shows the saved user name.
  EXPECT_EQ(shown->userName, "alicia");
  EXPECT_EQ(window.fakes.messages.shown.size(), 1u);  // the delete's question only
  EXPECT_EQ(window.toldToLeave, 0);
}

}  // namespace
}  // namespace keyloft::test
