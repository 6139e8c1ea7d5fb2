/*
 * Tests deleting, exporting and importing users through the shared login context, with message and
 * file dialogs answered from replies queued in fakes_. A delete needs the right password and two
 * confirmations. A list made stale by another Database object must act on no user and is reloaded,
 * keeping the same user selected. Export writes a byte copy of the user file under the chosen
 * name. Import checks a candidate file before copying it under the next free number. Files()
 * snapshots the app folder so a refused action can be shown to have written nothing.
 */
#include "login/UserManagement.h"

#include <functional>
#include <map>

#include "login/ExportName.h"
#include "login/Login.h"
#include "login/NewUser.h"
#include "login/UserFileCopy.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/cipher/KeyTables.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/Locked.h"
#include "tests/support/OtherKeyTables.h"
#include "tests/support/SealedUser.h"

namespace keyloft {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Answer = MessageBox::Answer;

// Adds a callback that fails the test if an import reports a changed list, plus a whole-folder
// snapshot for before-and-after comparisons.
class UserManagement : public test::LoginFixture {
 protected:
  // For an import that changes nothing.
  static void ListUnchanged() { ADD_FAILURE() << "the list was shown as changed"; }

  // Every file of the app folder but the lock's, byte for byte.
  std::map<std::filesystem::path, std::string> Files() const {
    // Keyed by full path, so two snapshots are equal only if the same files exist with the same
    // bytes.
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(app_.path()))
      if (entry.is_regular_file() && entry.path().filename() != os::kLockFileName)
        files[entry.path()] = ReadBytes(entry.path());
    return files;
  }
};

// Runs each delete test twice: with false, bob is written by MakeUsers; with true, bob is a sealed
// user with the same password, so both kinds must ask the same questions.
class DeleteKinds : public UserManagement, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(ClassicAndSealed, DeleteKinds, testing::Bool());

TEST_P(DeleteKinds, DeleteNeedsThePasswordAndTwoYeses) {
  MakeUsers({"ann"});
  if (GetParam())
    test::WriteSealedUser(db_, db_.UserFile(1), "bob", "pw bob");
  else
    MakeUsers({"bob"});
  ASSERT_TRUE(StartUp(context_));
  context_.list.Select(1);
  struct Case {
    const char* what;
    const char* password;
    std::deque<Answer> answers;
    DeleteOutcome outcome;
    std::size_t messages;
  };
  const Case cases[] = {
      {"empty password", "", {}, DeleteOutcome::WrongPassword, 1},
      {"wrong case", "PW BOB", {}, DeleteOutcome::WrongPassword, 1},
      {"no to the first", "pw bob", {Answer::No}, DeleteOutcome::Kept, 1},
      {"no to the second", " pw bob ", {Answer::Yes, Answer::No}, DeleteOutcome::Kept, 2},
  };
  // Each case must leave bob's file and both entries in place; the " pw bob " case reaches the
  // second question, so blanks around the password are trimmed before it is checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages are cleared and answers reloaded for each case, so shown[0] is always that case's
    // first message.
    fakes_.messages.shown.clear();
    fakes_.messages.answers = c.answers;
    EXPECT_EQ(DeleteUser(context_, c.password), c.outcome);
    ASSERT_EQ(fakes_.messages.shown.size(), c.messages);
    EXPECT_EQ(fakes_.messages.shown[0].title, "Delete User");
    EXPECT_TRUE(std::filesystem::exists(db_.UserFile(1)));
    EXPECT_EQ(Entries().size(), 2u);
  }
  // After the loop, the last case's two messages remain: the first names the user, the second
  // warns about its contents.
  EXPECT_EQ(fakes_.messages.shown[0].text, "This will delete bob!\r\nAre you sure you want to continue?");
  EXPECT_EQ(fakes_.messages.shown[1].text, "This will delete the user and all of it's contents!\r\nAre you sure?");
}

// In each case another Database deletes alice after StartUp, so index 1 still shows bob but points
// at carol on disk; each action must refuse, change no file and reload the list.
TEST_F(UserManagement, AStaleListActsOnNoOtherUserAndIsLoadedAnew) {
  const struct {
    const char* what;
    const char* title;
    std::function<void()> act;
  } cases[] = {
      {"delete", "Delete User",
       [this] {
         fakes_.messages.answers = {Answer::Yes, Answer::Yes};
         EXPECT_EQ(DeleteUser(context_, "pw bob"), DeleteOutcome::ChangedElsewhere);
       }},
      {"login", "Login",
       [this] { EXPECT_EQ(LoginNow(context_, "pw bob").kind, LoginOutcome::Kind::ChangedElsewhere); }},
      {"export", "Export",
       [this] {
         // The export target lies inside the app folder, so any file written there would break the
         // Files() comparison.
         fakes_.files.answers = {app_.path() / "bob.klf"};
         ExportUser(context_);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rebuilds alice, bob and carol from scratch, because the previous case deleted
    // alice.
    std::filesystem::remove_all(db_.DbFolder());
    MakeUsers({"alice", "bob", "carol"});
    ASSERT_TRUE(StartUp(context_));
    context_.list.Select(1);
    Database other(app_.path());
    other.DeleteUserFile(test::Locked(other), other.UserFile(0), 0,
                         3);  // another window deletes alice: bob is user 0 now
    const auto before = Files();
    fakes_.messages.shown.clear();

    c.act();

    // Equality of the snapshots catches deleted files as well as new ones, such as an export.
    EXPECT_TRUE(Files() == before);
    EXPECT_EQ(LastMessage(), kChangedElsewhereMessage);
    EXPECT_EQ(LastTitle(), c.title);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"bob", "carol"}));
    EXPECT_EQ(context_.list.selected(), 0) << "bob stays selected";
  }
}

TEST_F(UserManagement, AUserFileThatCannotBeReadIsDeletedAfterTwoWarningsInsteadOfThePassword) {
  MakeUsers({"ann", "bob", "cy"});
  WriteBytes(db_.UserFile(1), "too short");
  ASSERT_TRUE(StartUp(context_));
  context_.list.Select(1);

  // A file too short to read skips the password check: both questions say so, and a No keeps the
  // file byte for byte.
  fakes_.messages.answers = {Answer::Yes, Answer::No};
  EXPECT_EQ(DeleteUser(context_, "anything"), DeleteOutcome::Kept);
  ASSERT_EQ(fakes_.messages.shown.size(), 2u);
  for (const auto& question : fakes_.messages.shown)
    EXPECT_NE(question.text.find("its password cannot be checked"), std::string::npos) << question.text;
  EXPECT_EQ(ReadBytes(db_.UserFile(1)), "too short");

  fakes_.messages.answers = {Answer::Yes, Answer::Yes};
  // With two Yes answers, even an empty password deletes the unreadable file.
  EXPECT_EQ(DeleteUser(context_, ""), DeleteOutcome::Deleted);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "cy"}));
  // Deleting user 1 moves cy from file 2 down to file 1.
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(1), 1).Field(2), "cy");
}

TEST_F(UserManagement, AUserAddedAfterAnotherWindowsChangeTakesTheNextNumberAndTheListIsLoadedAnew) {
  MakeUsers({"ann", "bob"});
  ASSERT_TRUE(StartUp(context_));
  // A second Database writes file 2 after StartUp, so CreateUser must find that number taken, use
  // 3, and reload the list with zed in it.
  Database(app_.path())
      .WriteRecord(test::Locked(Database(app_.path())), {"", "zed", "pw", "", "", ""}, db_.UserFile(2),
                   0);  // another window's new user

  ASSERT_TRUE(CreateUser(context_, "new", "pw", "pw", ""));

  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "bob", "zed", "new"}));
  EXPECT_EQ(context_.list.selected(), 3);
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(3), 1).Field(2), "new");
  context_.list.Select(2);
  EXPECT_EQ(LoginNow(context_, "pw").kind, LoginOutcome::Kind::LoggedIn);
}

TEST_F(UserManagement, DeleteRenumbersTheLaterUsersAndSelectsTheLast) {
  MakeUsers({"u0", "u1", "u2", "u3"});
  // The id file is written so the end of the test can check that deleting leaves it unchanged.
  WriteBytes(db_.IdFile(), std::string("\x03\x00\x00\x00", 4));
  ASSERT_TRUE(StartUp(context_));
  context_.list.Select(1);
  fakes_.messages.answers = {Answer::Yes, Answer::Yes};
  EXPECT_EQ(DeleteUser(context_, "pw u1"), DeleteOutcome::Deleted);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"u0", "u2", "u3"}));
  // After the delete, the last entry is selected: u3, now at index 2.
  EXPECT_EQ(context_.list.selected(), 2);
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(1), 1).Field(2), "u2");
  EXPECT_FALSE(std::filesystem::exists(db_.UserFile(3)));
  EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), 3);  // the id file is not changed; the next start selects user 0
}

TEST_F(UserManagement, DeletingTheOnlyUserBringsBackThePlaceholder) {
  MakeUsers({"ann"});
  ASSERT_TRUE(StartUp(context_));
  fakes_.messages.answers = {Answer::Yes, Answer::Yes};
  EXPECT_EQ(DeleteUser(context_, "pw ann"), DeleteOutcome::Deleted);
  // With no users left, the list falls back to its placeholder, and delete and export are
  // disabled.
  EXPECT_TRUE(context_.list.holdsPlaceholder());
  EXPECT_FALSE(context_.list.deleteAndExportEnabled());
  EXPECT_TRUE(DbFiles().empty());
}

TEST_F(UserManagement, ExportThenImportAddsAnIdenticalUser) {
  MakeUsers({"ann"});
  // An account in record 2 makes the exported file more than the user record alone.
  db_.WriteRecord(test::Locked(db_), {"account", "me", "secret", "site", "mail", "notes"}, db_.UserFile(0), 2);
  ASSERT_TRUE(StartUp(context_));
  const auto exported = app_.path() / "ann.klf";
  fakes_.files.answers = {exported};
  ExportUser(context_);
  const auto& save = fakes_.files.shown.at(0);
  EXPECT_EQ(save.kind, FileDialogSettings::Kind::Save);
  EXPECT_EQ(save.title, "Export User");
  // The proposed name is the user name, and the filter string uses the description|pattern form.
  EXPECT_EQ(save.proposedName, "ann");
  EXPECT_EQ(save.filter, "Exported User Files (*.klf)|*.klf");
  EXPECT_EQ(save.defaultExtension, ".klf");
  EXPECT_TRUE(save.askBeforeReplacing);
  EXPECT_EQ(LastMessage(),
            "Successfully Exported!\r\nHowever, if you want to remove the User from the list you need to delete it.");
  EXPECT_EQ(LastTitle(), "Export");
  // Export copies the user file byte for byte.
  EXPECT_EQ(ReadBytes(exported), ReadBytes(db_.UserFile(0)));

  fakes_.files.answers = {exported};
  // The window shows the new selection before the message is shown.
  int listShown = 0;
  // listShown counts the callbacks; the new copy lands at index 1 and is already selected when the
  // callback runs.
  ImportUser(context_, [&] {
    ++listShown;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "ann"}));
    EXPECT_EQ(context_.list.selected(), 1);
    EXPECT_EQ(LastMessage(),
              "Successfully Exported!\r\nHowever, if you want to remove the User from the list you "
              "need to delete it.");
  });
  EXPECT_EQ(listShown, 1);
  const auto& open = fakes_.files.shown.at(1);
  EXPECT_EQ(open.kind, FileDialogSettings::Kind::Open);
  EXPECT_EQ(open.title, "Import User");
  EXPECT_EQ(LastMessage(), "Import Successful!");
  EXPECT_EQ(LastTitle(), "Import");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "ann"}));
  EXPECT_EQ(context_.list.selected(), 1);
  // The imported file is a byte copy, so ann's password also logs in the copy.
  EXPECT_EQ(ReadBytes(db_.UserFile(1)), ReadBytes(db_.UserFile(0)));
  EXPECT_EQ(LoginNow(context_, "pw ann").kind, LoginOutcome::Kind::LoggedIn);
}

TEST_F(UserManagement, ExportReplacesAnExistingFileAndReportsFailures) {
  MakeUsers({"ann"});
  ASSERT_TRUE(StartUp(context_));
  const auto existing = app_.path() / "old.klf";
  WriteBytes(existing, "old content");
  fakes_.files.answers = {existing};
  ExportUser(context_);
  // A file already at the chosen path is replaced by the user file.
  EXPECT_EQ(ReadBytes(existing), ReadBytes(db_.UserFile(0)));

  // A missing folder fails at the first write, a folder in the file's place
  // at the last step; either message names the chosen file, never a scratch file.
  const auto unreachable = app_.path() / "missing folder" / "x.klf";
  const auto folderInTheWay = app_.path() / "taken.klf";
  std::filesystem::create_directory(folderInTheWay);
  for (const auto& target : {unreachable, folderInTheWay}) {
    SCOPED_TRACE(target.string());
    fakes_.files.answers = {target};
    ExportUser(context_);
    EXPECT_EQ(LastTitle(), "Export");
    // Each failure message names the chosen path in quotes, followed by the reason.
    EXPECT_NE(LastMessage().find("could not be exported"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("\"" + os::PathText(target) + "\": "), std::string::npos) << LastMessage();
    EXPECT_EQ(LastMessage().find(".tmp-"), std::string::npos) << LastMessage();
  }
  // The failed exports create no missing folder and leave no temp file in the app folder.
  EXPECT_FALSE(std::filesystem::exists(app_.path() / "missing folder"));
  for (const auto& entry : std::filesystem::directory_iterator(app_.path()))
    EXPECT_FALSE(os::IsTempFileName(entry.path().filename().string())) << "left behind: " << entry.path();
}

TEST_F(UserManagement, ExportProposesTheUserNameAsAFileName) {
  MakeUsers({"me/you"});
  ASSERT_TRUE(StartUp(context_));
  ExportUser(context_);
  // The slash in "me/you" becomes an underscore in the proposed name.
  EXPECT_EQ(fakes_.files.shown.at(0).proposedName, "me_you");
}

// Characters not allowed in file names, control characters and DEL become underscores. "." and
// ".." become all underscores, while a leading dot followed by more text stays. A reserved device
// name gets an underscore after the part before the first dot, in any case, so "Lpt1.old" becomes
// "Lpt1_.old"; longer names such as "console" or "COM10" stay as they are.
TEST(ProposedExportName, ReplacesWhatCannotStandInAFileName) {
  const struct {
    std::string userName;
    std::string proposed;
  } cases[] = {
      {"ann", "ann"},
      {"Ann Lee-Smith (home)", "Ann Lee-Smith (home)"},
      {"me/you", "me_you"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"tab\tnew\nline\x01\x7f", "tab_new_line__"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // letters beyond ASCII stay
      {"J.R.", "J.R."},
      {".", "_"},
      {"..", "__"},
      {".hidden", ".hidden"},
      {"con", "con_"},
      {"Lpt1.old", "Lpt1_.old"},
      {"console", "console"},
      {"COM10", "COM10"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedExportName(c.userName), c.proposed) << c.userName;
}

TEST_F(UserManagement, CancelledDialogsDoNothing) {
  MakeUsers({"ann"});
  ASSERT_TRUE(StartUp(context_));
  // With no queued file answers, both dialogs are shown and cancelled: no message follows and the
  // list keeps ann.
  ExportUser(context_);
  ImportUser(context_, ListUnchanged);
  EXPECT_EQ(fakes_.files.shown.size(), 2u);
  EXPECT_TRUE(fakes_.messages.shown.empty());
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(UserManagement, ImportIntoAnEmptyInstallation) {
  MakeUsers({"ann"});
  const auto exported = app_.path() / "ann.klf";
  // Moving the only user file out leaves the db folder empty, so StartUp shows the placeholder and
  // the import becomes user 0.
  std::filesystem::rename(db_.UserFile(0), exported);
  ASSERT_TRUE(StartUp(context_));
  ASSERT_TRUE(context_.list.holdsPlaceholder());
  fakes_.files.answers = {exported};
  ImportUser(context_, [] {});
  EXPECT_EQ(Entries(), std::vector<std::string>{"ann"});
  EXPECT_EQ(context_.list.selected(), 0);
  EXPECT_TRUE(context_.list.deleteAndExportEnabled());
}

TEST_F(UserManagement, ImportRefusesWhatIsNotAnExportedUserFile) {
  MakeUsers({"ann"});
  const std::string good = ReadBytes(db_.UserFile(0));
  // Writes the given bytes into a file in the app folder and returns its path.
  const auto candidate = [&](const char* name, const std::string& bytes) {
    WriteBytes(app_.path() / name, bytes);
    return app_.path() / name;
  };
  std::string badSalt = good;
  // Changing byte 3 of the salt produces the "not a user record" refusal.
  badSalt[3] = ' ';
  const auto blank = app_.path() / "blank";
  db_.WriteRecord(test::Locked(db_), {"", "   ", "pw", "", "", ""}, blank, 0);
  // Far too large to be a user, and never read into memory whole.
  const auto huge = candidate("huge.klf", good);
  // One record over kMaxImportBytes, built with resize_file so no large buffer is needed.
  std::filesystem::resize_file(huge, (kMaxImportBytes / kRecordSize + 1) * kRecordSize);
  const auto other = app_.path() / "other.klf";
  // A user written with other key tables is refused with a message that names keytable.bin.
  test::WriteUserOfOtherKeyTables({"hint", "eve", "pw eve", "", "", ""}, other);
  struct Case {
    const char* what;
    std::filesystem::path file;
    std::vector<const char*> says;
  };
  const Case cases[] = {
      {"empty", candidate("empty.klf", ""), {"is not a whole number"}},
      {"a partial record", candidate("partial.klf", good.substr(0, 3799)), {"is not a whole number"}},
      {"a record and a bit", candidate("more.klf", good + "x"), {"is not a whole number"}},
      {"not a salt", candidate("salt.klf", badSalt), {"not a user record"}},
      {"blank user name", blank, {"holds no user name"}},
      {"above the size limit", huge, {"64 MiB"}},
      {"another key table", other, {"written with another key table", "keytable.bin"}},
  };
  ASSERT_TRUE(StartUp(context_));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes_.files.answers = {c.file};
    ImportUser(context_, ListUnchanged);
    // rfind at position 0 checks that the message starts with the quoted path.
    EXPECT_EQ(LastMessage().rfind("\"" + os::PathText(c.file) + "\" cannot be imported: ", 0), 0u) << LastMessage();
    for (const char* part : c.says) EXPECT_NE(LastMessage().find(part), std::string::npos) << LastMessage();
    EXPECT_EQ(LastTitle(), "Import");
    // After every refusal, the db folder still holds only file 0.
    EXPECT_EQ(DbFiles(), std::vector<std::string>{"0"});
    EXPECT_EQ(Entries().size(), 1u);
  }
}

// The copy into the `db` folder never replaces a file that another program
// has put under the new number in the meantime, and leaves no temp file.
TEST_F(UserManagement, ImportNeverOverwritesAUserFile) {
  MakeUsers({"ann", "bob"});
  const std::string bob = ReadBytes(db_.UserFile(1));
  try {
    // Copying onto bob's existing file must throw Error with kErrFileExists and leave bob's bytes
    // and the file list as they were.
    CopyToNewFile(db_.UserFile(0), db_.UserFile(1));
    ADD_FAILURE() << "copied over bob";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrFileExists);
  }
  EXPECT_EQ(ReadBytes(db_.UserFile(1)), bob);
  EXPECT_EQ(DbFiles(), (std::vector<std::string>{"0", "1"}));
}

}  // namespace
}  // namespace keyloft
