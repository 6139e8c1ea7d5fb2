// The commands on the selected row: delete, copy, e-mail, website, and the
// Help menu's targets.
#include <gtest/gtest.h>

#include "accounts/AccountCommands.h"
#include "accounts/AccountLoad.h"
#include "tests/accounts/AccountFixture.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Locked.h"
#endif

namespace keyloft::test {
namespace {

using Answer = MessageBox::Answer;

class AccountCommandsTest : public AccountFixture {
 protected:
  // Writes `accounts` rows, loads them and zeroes the wait cursor count, so a test sees only the
  // shows of the command it runs.
  void Load(int accounts) {
    WriteAccounts(accounts);
    ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
    fakes_.waitCursor.shows = 0;
  }
  // A row whose website and e-mail cells hold the given texts.
  void LoadOne(const std::string& email, const std::string& website) {
    const AccountRow row = WithCell(WithCell(Account(1), Column::Email, email), Column::Website, website);
    // Record 2 is the first account row, after the user record 1.
    db_.WriteRecord(test::Locked(db_), RecordFromRow(row), UserFile(), 2);
    LogIn();
    ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  }

  // Declared before commands_, which is given this member, because members are built in
  // declaration order.
  SecretClipboard clipboard_{fakes_.clipboard};
  AccountCommands commands_{db_, shown_, list_, fakes_.services, clipboard_};
};

TEST_F(AccountCommandsTest, DeletingRow2Of4KeepsTheFileAndTheListInTheSameOrder) {
  Load(4);
  list_.ItemClick(2);
  fakes_.messages.answers = {Answer::Yes};

  commands_.Delete();

  // Exactly one message, the Yes/No question naming the row's title; the confirmed delete shows no
  // further message.
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_EQ(fakes_.messages.shown[0].text, "Are you sure you want to delete Title 2?");
  EXPECT_EQ(fakes_.messages.shown[0].title, "Delete Account");
  EXPECT_EQ(fakes_.messages.shown[0].buttons, MessageBox::Buttons::YesNo);
  const std::vector<AccountRow> expected = {Account(1), Account(3), Account(4)};
  // The file and the list both keep the remaining rows in their old order.
  EXPECT_EQ(FileRows(), expected);
  EXPECT_EQ(ListRows(), expected);
  // The user record, record 1, survives the rewrite unchanged.
  EXPECT_EQ(db_.ReadRecord(UserFile(), 1).Field(2), "alice");
  // Off until a row is clicked, although rows remain; SelectedRow stays.
  EXPECT_FALSE(list_.RowCommandsEnabled());
  EXPECT_EQ(list_.SelectedRow(), 2);
  // The delete runs under the wait cursor, shown once.
  EXPECT_EQ(fakes_.waitCursor.shows, 1);
}

TEST_F(AccountCommandsTest, DeletingTheOnlyAccountEmptiesTheList) {
  // No row is clicked here; with a single account, Delete still removes it.
  Load(1);
  fakes_.messages.answers = {Answer::Yes};

  commands_.Delete();

  EXPECT_TRUE(FileRows().empty());
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_FALSE(list_.RowCommandsEnabled());
}

TEST_F(AccountCommandsTest, AnsweringNoChangesNothing) {
  Load(2);
  const std::string before = ReadBytes(UserFile());
  fakes_.messages.answers = {Answer::No};

  commands_.Delete();

  // The file is byte for byte the same: answering No writes nothing.
  EXPECT_EQ(ReadBytes(UserFile()), before);
  EXPECT_EQ(list_.Count(), 2);
  EXPECT_TRUE(list_.RowCommandsEnabled());
}

// Windows has no file size limit per process to stand in for a full disk.
#ifndef _WIN32
TEST_F(AccountCommandsTest, AFailedDeleteIsReportedAndLeavesFileAndListAsTheyWere) {
  Load(3);
  list_.ItemClick(2);
  const std::string before = ReadBytes(UserFile());
  fakes_.messages.answers = {Answer::Yes};
  {
    // The store writes the new file beside the old one; no file may grow
    // beyond one record, as on a full disk.
    test::FileSizeLimit limit(kRecordSize);
    // The limit is lifted when this block ends, before the checks read the file.
    commands_.Delete();
  }

  ASSERT_EQ(fakes_.messages.shown.size(), 2u);
  // The second message is the failure report; the first is still the question.
  EXPECT_EQ(fakes_.messages.shown[1].text.rfind("Error ", 0), 0u);
  EXPECT_NE(fakes_.messages.shown[1].text.find("The account could not be deleted"), std::string::npos);
  EXPECT_EQ(ReadBytes(UserFile()), before);
  EXPECT_EQ(ListRows(), (std::vector<AccountRow>{Account(1), Account(2), Account(3)}));
  EXPECT_TRUE(list_.RowCommandsEnabled());
  // Depth 0 shows the wait cursor was taken down although the delete failed.
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
}
#endif

TEST_F(AccountCommandsTest, CopiesTheSelectedRowsFieldAndMarksOnlyThePasswordAsSecret) {
  Load(3);
  list_.ItemClick(3);
  const struct {
    Column column;
    std::string text;
    bool secret;
  } cases[] = {
      {Column::UserName, "user3", false},
      {Column::Password, "pw3", true},
      {Column::Email, "mail3@example.org", false},
      {Column::Website, "www.site3.example.org", false},
  };
  for (const auto& c : cases) {
    // Copy returns whether it marked the text secret, and that must match the clipboard's own
    // flag.
    EXPECT_EQ(commands_.Copy(c.column), c.secret);
    EXPECT_EQ(fakes_.clipboard.text, c.text);
    EXPECT_EQ(fakes_.clipboard.secret, c.secret);
  }
}

TEST_F(AccountCommandsTest, CopyingAnEmptyCellLeavesAnEmptyText) {
  db_.WriteRecord(test::Locked(db_), {"Only a title", "", "", "", "", ""}, UserFile(), 2);
  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  fakes_.clipboard.text = "something from before";

  commands_.Copy(Column::Password);

  EXPECT_EQ(fakes_.clipboard.text, "");
  // One set proves the empty cell replaced the old text rather than being skipped.
  EXPECT_EQ(fakes_.clipboard.sets, 1);
}

TEST_F(AccountCommandsTest, ACopiedPasswordIsClearedLaterOnlyIfTheClipboardStillHoldsIt) {
  Load(2);
  // Copied and still on the clipboard, so the clearing empties it.
  commands_.Copy(Column::Password);
  clipboard_.ClearIfStillOurs();
  EXPECT_EQ(fakes_.clipboard.text, "");

  commands_.Copy(Column::Password);
  // Something copied elsewhere afterwards must survive the clearing.
  fakes_.clipboard.SetText("copied elsewhere later", false);
  clipboard_.ClearIfStillOurs();
  EXPECT_EQ(fakes_.clipboard.text, "copied elsewhere later");

  commands_.Copy(Column::UserName);
  clipboard_.ClearIfStillOurs();
  EXPECT_EQ(fakes_.clipboard.text, "user1") << "only passwords are taken off again";
}

TEST_F(AccountCommandsTest, SendEMailPercentEncodesTheStoredAddress) {
  // Characters that mailto gives a meaning, such as ? & , # +, are percent-encoded, so the stored
  // text cannot add header fields or more addresses. @ and . stay as they are, and each UTF-8 byte
  // is encoded on its own, so ö becomes %C3%B6.
  const struct {
    std::string stored;
    std::string opened;
  } cases[] = {
      {"john.doe@example.org", "mailto:john.doe@example.org"},
      {"", "mailto:"},
      {"a@example.org?attach=/etc/passwd", "mailto:a@example.org%3Fattach%3D%2Fetc%2Fpasswd"},
      {"a@example.org&cc=b@example.org", "mailto:a@example.org%26cc%3Db@example.org"},
      {"a@example.org,b@example.org", "mailto:a@example.org%2Cb@example.org"},
      {"a@example.org#x", "mailto:a@example.org%23x"},
      {"first+tag@example.org", "mailto:first%2Btag@example.org"},
      {"J\xC3\xB6rg <j@example.org>", "mailto:J%C3%B6rg%20%3Cj@example.org%3E"},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh list and a rewritten record 2, logged in again, with earlier
    // opened URLs dropped.
    list_ = AccountList();
    db_.WriteRecord(test::Locked(db_), {"Mail", "", "", "", c.stored, ""}, UserFile(), 2);
    LogIn();
    ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
    fakes_.shell.urls.clear();

    commands_.SendEmail();

    EXPECT_EQ(fakes_.shell.urls, std::vector<std::string>{c.opened}) << c.stored;
  }
  // Only URLs are opened, never a local file.
  EXPECT_TRUE(fakes_.shell.files.empty());
}

TEST_F(AccountCommandsTest, VisitWebsiteOpensWebAddressesOnlyAndRefusesEverythingElse) {
  const struct {
    std::string stored;
    std::string opened;  // empty: refused with a message
  } cases[] = {
      {"https://example.org/login?next=/home", "https://example.org/login?next=/home"},
      {"http://example.org", "http://example.org"},
      {"HTTPS://Example.org", "HTTPS://Example.org"},
      {"https://user@example.org:8443/x", "https://user@example.org:8443/x"},
      {"www.example.org", "https://www.example.org"},
      {"example.org/path#part", "https://example.org/path#part"},
      {"localhost:8080", "https://localhost:8080"},
      {"192.168.1.1", "https://192.168.1.1"},
      {"file:///etc/passwd", ""},
      {"file://localhost/etc/passwd", ""},
      {"/usr/bin/xterm", ""},
      {"C:\\Windows\\notepad.exe", ""},
      {"C:/Windows/notepad.exe", ""},
      {"\\\\server\\share\\run.bat", ""},
      {"javascript:alert(1)", ""},
      {"mailto:a@example.org", ""},
      {"ftp://example.org", ""},
      {"smb://server/share", ""},
      {"~/run.sh", ""},
      {"./run.sh", ""},
      {"..", ""},
      {"http://", ""},
      {"https:///etc/passwd", ""},
      {"https:example.org", ""},
      {"example .org", ""},
      {"example.org:port", ""},
  };
  for (const auto& c : cases) {
    list_ = AccountList();
    db_.WriteRecord(test::Locked(db_), {"Site", "", "", c.stored, "", ""}, UserFile(), 2);
    LogIn();
    ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
    fakes_.shell.urls.clear();
    fakes_.messages.shown.clear();

    commands_.VisitWebsite();

    // A refusal opens nothing and shows one message that starts with the fixed text and quotes the
    // stored value.
    if (c.opened.empty()) {
      EXPECT_TRUE(fakes_.shell.urls.empty()) << c.stored;
      ASSERT_EQ(fakes_.messages.shown.size(), 1u) << c.stored;
      EXPECT_EQ(fakes_.messages.shown[0].text.rfind("The stored website is not a web address", 0), 0u);
      EXPECT_NE(fakes_.messages.shown[0].text.find(c.stored), std::string::npos);
    } else {
      // An accepted address is opened exactly once, with no message.
      EXPECT_EQ(fakes_.shell.urls, std::vector<std::string>{c.opened}) << c.stored;
      EXPECT_TRUE(fakes_.messages.shown.empty()) << c.stored;
    }
  }
  EXPECT_TRUE(fakes_.shell.files.empty()) << "a stored field never opens a local file";
}

TEST_F(AccountCommandsTest, VisitWebsiteWithoutAWebsiteSaysSo) {
  LoadOne("a@example.org", "");

  commands_.VisitWebsite();

  EXPECT_TRUE(fakes_.shell.urls.empty());
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  // An empty website gets its own message instead of the refusal text.
  EXPECT_EQ(fakes_.messages.shown[0].text, "This account has no website.");
}

TEST_F(AccountCommandsTest, TheHelpMenuOpensTheManualsBesideTheProgramAndTheHomepage) {
  commands_.OpenPdfManual();
  commands_.OpenTextManual();
  commands_.VisitHomepage();

  // Both manuals are opened as files in the program's folder, app_, and the homepage is opened as
  // a URL.
  EXPECT_EQ(fakes_.shell.files,
            (std::vector<std::filesystem::path>{app_.path() / "Manual.pdf", app_.path() / "Readme.txt"}));
  EXPECT_EQ(fakes_.shell.urls, std::vector<std::string>{"https://keyloft.example.org"});
}

}  // namespace
}  // namespace keyloft::test
