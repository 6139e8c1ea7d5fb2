// The saves of the new-account and edit-account dialogs: one record written,
// one row changed, and nothing written when the input or the store says no.
#include <gtest/gtest.h>

#include "accounts/AccountLoad.h"
#include "accounts/AccountSaves.h"
#include "platform/OsFile.h"
#include "store/cipher/RecordCodec.h"
#include "tests/accounts/AccountFixture.h"
#include "tests/support/Locked.h"

namespace keyloft::test {
namespace {

// Each test starts from the fixture's logged-in user file, with a saver tied to that same store,
// user file, list and fake desktop services.
class AccountSavesTest : public AccountFixture {
 protected:
  // Writes the accounts after record 1 and loads them, and fails the test at once if the load does
  // not succeed.
  void Load(int accounts) {
    WriteAccounts(accounts);
    ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  }

  // Base members are built before this one, so db_, shown_, list_ and fakes_ already exist when
  // the saver takes them.
  AccountSaves saves_{db_, shown_, list_, fakes_.services};
};

TEST_F(AccountSavesTest, AddingThreeAccountsInARowAppendsRecordsAndRowsInOrder) {
  Load(2);
  // Picking row 2 first shows that appended rows leave the user's selection where it is.
  list_.ItemClick(2);

  for (int i = 3; i <= 5; ++i) EXPECT_EQ(saves_.AppendAccount(Account(i)), SaveOutcome::Saved);

  const std::vector<AccountRow> expected = {Account(1), Account(2), Account(3), Account(4), Account(5)};
  EXPECT_EQ(FileRows(), expected);  // records 4, 5 and 6
  EXPECT_EQ(ListRows(), expected);
  EXPECT_EQ(list_.SelectedRow(), 2) << "the new rows are not selected";
  EXPECT_TRUE(list_.RowCommandsEnabled());
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
}

// The list starts empty with its row commands off. The first saved account must turn them on and
// select its row, as the list's own append does.
TEST_F(AccountSavesTest, TheFirstAccountEnablesTheRowCommandsAndBecomesSelectedRow) {
  Load(0);
  ASSERT_FALSE(list_.RowCommandsEnabled());

  ASSERT_EQ(saves_.AppendAccount(Account(1)), SaveOutcome::Saved);

  EXPECT_TRUE(list_.RowCommandsEnabled());
  EXPECT_EQ(list_.SelectedRow(), 1);
  EXPECT_EQ(FileRows(), std::vector<AccountRow>{Account(1)});
}

// Deleting record 3 rewrites record 1, so the test logs in again to know the file as it is now.
// The new account then lands after account 1. The commands, off as after a delete, stay off
// because the list was not empty.
TEST_F(AccountSavesTest, AddingAfterADeleteKeepsTheRowCommandsOff) {
  Load(2);
  list_.Remove(2);
  db_.DeleteRecord(test::Locked(db_), UserFile(), 3);
  LogIn();  // as the window's own delete does, it takes record 1 as rewritten
  list_.SetRowCommandsEnabled(false);

  ASSERT_EQ(saves_.AppendAccount(Account(7)), SaveOutcome::Saved);

  EXPECT_FALSE(list_.RowCommandsEnabled());
  EXPECT_EQ(FileRows(), (std::vector<AccountRow>{Account(1), Account(7)}));
}

// Only the blanks at the ends of each text are cut. The double blank inside the title and the
// blanks after the line break in the notes stay.
TEST_F(AccountSavesTest, BlanksAroundEveryTextAreRemovedInFileAndList) {
  Load(0);
  AccountRow typed{
      {"  My  Bank  ", " me ", "  pass word ", " a@example.org  ", "  www.example.org ", "  line 1\r\n  line 2  "}};
  const AccountRow stored{{"My  Bank", "me", "pass word", "a@example.org", "www.example.org", "line 1\r\n  line 2"}};

  ASSERT_EQ(saves_.AppendAccount(typed), SaveOutcome::Saved);

  EXPECT_EQ(FileRows(), std::vector<AccountRow>{stored});
  EXPECT_EQ(ListRows(), std::vector<AccountRow>{stored});
}

// The long texts are 100 characters for the title, user name and password, 200 for the e-mail
// address and website, and 3000 for the notes. They must come back from the file whole.
TEST_F(AccountSavesTest, ATitleOnlyAccountHasFiveEmptyFieldsAndTheLongestTextsAreKeptWhole) {
  Load(0);
  const AccountRow titleOnly{{"Only a title", "", "", "", "", ""}};
  const AccountRow longest{{std::string(100, 't'), std::string(100, 'u'), std::string(100, 'p'), std::string(200, 'e'),
                            std::string(200, 'w'), std::string(3000, 'n')}};

  ASSERT_EQ(saves_.AppendAccount(titleOnly), SaveOutcome::Saved);
  ASSERT_EQ(saves_.AppendAccount(longest), SaveOutcome::Saved);

  EXPECT_EQ(FileRows(), (std::vector<AccountRow>{titleOnly, longest}));
}

// Both an empty title and a title of blanks only are refused before anything is written. Each
// dialog puts its own title on the message, and the file's bytes stay the same.
TEST_F(AccountSavesTest, ABlankTitleIsRefusedInBothDialogsAndNothingIsWritten) {
  Load(1);
  const std::string before = ReadBytes(UserFile());
  for (const char* title : {"", "   "}) {
    const AccountRow typed = WithCell(Account(9), Column::Title, title);
    fakes_.messages.shown.clear();

    EXPECT_EQ(saves_.AppendAccount(typed), SaveOutcome::BlankTitle);
    EXPECT_EQ(saves_.SaveEdit(1, typed), SaveOutcome::BlankTitle);

    ASSERT_EQ(fakes_.messages.shown.size(), 2u);
    EXPECT_EQ(fakes_.messages.shown[0].text, "The 'Display Title' field is blank.");
    EXPECT_EQ(fakes_.messages.shown[0].title, "New Account");
    EXPECT_EQ(fakes_.messages.shown[1].text, "The 'Display Title' field is blank.");
    EXPECT_EQ(fakes_.messages.shown[1].title, "Edit Account");
  }
  EXPECT_EQ(ReadBytes(UserFile()), before);
  EXPECT_EQ(ListRows(), std::vector<AccountRow>{Account(1)});
}

// Row 2 maps to record 3, so only that record and record 1 may change bytes.
TEST_F(AccountSavesTest, EditingRewritesThatRecordOnlyAndReplacesItsRowInPlace) {
  Load(4);
  const std::string before = ReadBytes(UserFile());
  const AccountRow changed{{"Changed", "new user", "new pw", "new@example.org", "new.example.org", "new notes"}};

  ASSERT_EQ(saves_.SaveEdit(2, changed), SaveOutcome::Saved);

  // Record 1 keeps its texts under a fresh salt; the other accounts keep their bytes.
  const std::string after = ReadBytes(UserFile());
  ASSERT_EQ(after.size(), before.size());
  // Byte offset of record 3. Record 2, one record in, and everything from record 4 on must match
  // byte for byte.
  const std::size_t record3 = 2 * kRecordSize;
  EXPECT_EQ(after.substr(kRecordSize, kRecordSize), before.substr(kRecordSize, kRecordSize));
  EXPECT_EQ(after.substr(record3 + kRecordSize), before.substr(record3 + kRecordSize));
  const std::vector<AccountRow> expected = {Account(1), changed, Account(3), Account(4)};
  EXPECT_EQ(FileRows(), expected);
  EXPECT_EQ(ListRows(), expected);
}

// The edit dialog shows what the file holds, but only while the file is the
// one the list shows: after another window's edit, row 2 may no longer be
// record 3.
TEST_F(AccountSavesTest, TheEditDialogShowsWhatTheFileHoldsWhileTheListShowsIt) {
  // The saver's own edit keeps the list and the login's view of the file in step, so reading row 2
  // back gives the saved texts.
  Load(2);
  ASSERT_EQ(saves_.SaveEdit(2, Account(8)), SaveOutcome::Saved);
  EXPECT_EQ(saves_.ReadForEdit(2), Account(8));

  // Writing record 3 straight through the store stands for another window's edit. The file no
  // longer matches what this window knows, so the read gives nothing, puts the edit dialog's title
  // on the message, and leaves the list row as it was.
  db_.WriteRecord(test::Locked(db_), RecordFromRow(Account(9)), UserFile(), 3);
  EXPECT_EQ(saves_.ReadForEdit(2), std::nullopt);
  ASSERT_FALSE(fakes_.messages.shown.empty());
  EXPECT_EQ(fakes_.messages.shown.back().text, kChangedElsewhereMessage);
  EXPECT_EQ(fakes_.messages.shown.back().title, "Edit Account");
  EXPECT_EQ(list_.Row(2), Account(8));
}

// Each case puts one character that cannot be stored into one field. Both saves refuse it, the
// first message names the field in double quotes, and nothing is written.
TEST_F(AccountSavesTest, ACharacterThatCannotBeStoredIsRefusedNamingTheField) {
  Load(1);
  const std::string before = ReadBytes(UserFile());
  const struct {
    Column column;
    const char* field;
    std::string text;
  } cases[] = {
      {Column::Title, "Display Title", "Snow \xE2\x98\x83"},      // U+2603
      {Column::Password, "Password", "p\xC3\xBF"},                // U+00FF, code 255
      {Column::Notes, "Notes", "fine\r\nthen \xF0\x9F\x94\x91"},  // U+1F511
  };
  for (const auto& c : cases) {
    const AccountRow typed = WithCell(Account(5), c.column, c.text);
    fakes_.messages.shown.clear();

    EXPECT_EQ(saves_.AppendAccount(typed), SaveOutcome::Refused);
    EXPECT_EQ(saves_.SaveEdit(1, typed), SaveOutcome::Refused);

    ASSERT_EQ(fakes_.messages.shown.size(), 2u);
    EXPECT_NE(fakes_.messages.shown[0].text.find(std::string("\"") + c.field + "\""), std::string::npos)
        << fakes_.messages.shown[0].text;
  }
  EXPECT_EQ(ReadBytes(UserFile()), before);
  EXPECT_EQ(ListRows(), std::vector<AccountRow>{Account(1)});
}

// Holding the installation lock here stands for another window in the middle of a save. The append
// must report the busy lock under the new-account title and leave the file, the list and the wait
// cursor as they were.
TEST_F(AccountSavesTest, WhileAnotherWindowHoldsTheLockASaveSaysSoAndWritesNothing) {
  Load(1);
  const std::string before = ReadBytes(UserFile());
  const os::InstallationLock otherWindow(db_.DbFolder());

  EXPECT_EQ(saves_.AppendAccount(Account(2)), SaveOutcome::Refused);

  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_EQ(fakes_.messages.shown[0].text,
            std::string("Error 70: The account could not be saved: ") + os::kLockBusyMessage);
  EXPECT_EQ(fakes_.messages.shown[0].title, "New Account");
  EXPECT_EQ(ReadBytes(UserFile()), before);
  EXPECT_EQ(ListRows(), std::vector<AccountRow>{Account(1)});
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
}

}  // namespace
}  // namespace keyloft::test
