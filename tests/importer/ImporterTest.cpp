/*
 * Tests the Importer against real files in two temporary installations: one to import into, the
 * other exporting users in classic or sealed form. FakeServices records the messages, started
 * programs and wait-cursor use. Each test gives StartUp argument tokens, then calls Import or
 * AddToEnd. It checks the user files, the last-user record, the messages and whether KLFVAULT was
 * started. The final test exports through the login code and logs in again after the import.
 */
#include "importer/Importer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "login/Login.h"
#include "login/UserManagement.h"
#include "login/UserTable.h"
#include "platform/OsFile.h"
#include "store/cipher/KeyTables.h"
#include "tests/fakes/FakeRegistry.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/CheapSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/OtherKeyTables.h"
#include "tests/support/SealedUser.h"
#ifndef _WIN32
#include "tests/support/TempHome.h"
#endif

namespace keyloft::importer {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// An installation to import into, and another one that exported a user.
class ImporterTest : public testing::Test {
 protected:
  // db_ is built from app_'s path and importer_ from db_ and fakes_.services; the member
  // declarations below put app_, db_ and fakes_ ahead of importer_, which this initializer list
  // relies on.
  ImporterTest() : db_(app_.path()), importer_(db_, fakes_.services) {}

  // A user exported from the other installation, classic or sealed:
  // password "pw NAME", hint "hint NAME", and one account.
  fs::path Exported(const std::string& name, bool sealed = false) {
    // A Database on elsewhere_ writes the export, so the file comes from an installation other
    // than db_.
    Database other(elsewhere_.path());
    const auto file = elsewhere_.path() / (name + ".klf");
    const Fields account{"bank", "me", "secret", "bank.example.com", "", ""};
    if (sealed) {
      test::WriteSealedUser(other, file, name, "pw " + name, "hint " + name, {account});
      return file;
    }
    // Record 0 carries hint, user name and password in that field order; the account is written
    // with 2 as the last argument.
    other.WriteRecord(test::Locked(other), {"hint " + name, name, "pw " + name, "", "", ""}, file, 0);
    other.WriteRecord(test::Locked(other), account, file, 2);
    return file;
  }

  // User files 0 to count - 1 of this installation.
  void MakeUsers(int count) {
    // The db folder is made only when users are to be made, so a count of 0 leaves the
    // installation with no db folder at all.
    if (count > 0) fs::create_directories(db_.DbFolder());
    for (int i = 0; i < count; ++i)
      db_.WriteRecord(test::Locked(db_), {"", "user " + std::to_string(i), "pw", "", "", ""}, db_.UserFile(i), 0);
  }

  bool StartUpWith(const fs::path& file) { return importer_.StartUp({os::PathText(file)}); }
  const std::string& LastMessage() const { return fakes_.messages.shown.back().text; }
  const std::string& LastTitle() const { return fakes_.messages.shown.back().title; }
  // True when there is neither an id file nor user file 0 and no program was started, the state of
  // an empty installation after a refused import.
  bool NothingWritten() const {
    return !fs::exists(db_.IdFile()) && !fs::exists(db_.UserFile(0)) && fakes_.programs.started.empty();
  }

  test::AppFolder app_;
  test::AppFolder elsewhere_;
  Database db_;
  test::FakeServices fakes_;
  Importer importer_;
};

TEST_F(ImporterTest, StartUpReadsTheUserNameAndHintOfTheNamedFile) {
  const auto file = Exported("ann");
  // The leading "/D" token is passed over, so the path after it is still the file.
  ASSERT_TRUE(importer_.StartUp({"/D", os::PathText(file)}));
  EXPECT_EQ(importer_.myKLFfile(), file);
  EXPECT_EQ(importer_.userName(), "ann");
  EXPECT_EQ(importer_.myHint(), "hint ann");
  EXPECT_TRUE(fakes_.messages.shown.empty());
  // Depth 0 means each Begin of the wait cursor was matched by an End.
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
}

TEST_F(ImporterTest, StartUpEndsTheProgramWhenThereIsNothingToImport) {
  const auto good = ReadBytes(Exported("ann"));
  std::string badSalt = good;
  // Changing byte 7 keeps the length of a good export but must make StartUp report "not a user
  // record".
  badSalt[7] = ' ';
  std::string otherTables;
  {
    // eve is exported while this OtherKeyTables object lives; the block ends it before any other
    // case runs.
    const test::OtherKeyTables tables(elsewhere_.path());
    otherTables = ReadBytes(Exported("eve"));
  }
  struct Case {
    const char* what;
    std::vector<std::string> tokens;
    std::optional<std::string> bytes;  // written to the file the tokens name
    const char* says;
  };
  const fs::path candidate = elsewhere_.path() / "candidate.klf";
  const std::string file = os::PathText(candidate);
  // Each case must end StartUp with exactly one message titled "Import User" and create neither
  // the db folder nor the id file. A case with bytes rewrites candidate first.
  const Case cases[] = {
      {"no arguments", {}, std::nullopt, "No exported user file was named"},
      {"a trailing blank", {file, ""}, good, "No exported user file was named"},
      {"the path skipped by -f", {"-f", file}, good, "No exported user file was named"},
      {"a missing file", {os::PathText(elsewhere_.path() / "missing.klf")}, std::nullopt, "cannot be read"},
      {"an empty file", {file}, std::string(), "is not a whole number"},
      {"a partial record", {file}, good.substr(0, 3000), "is not a whole number"},
      {"not a user record", {file}, badSalt, "not a user record"},
      {"another key table", {file}, otherTables, "written with another key table"},
      {"a folder", {os::PathText(elsewhere_.path())}, std::nullopt, "cannot be imported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the log lets each case count its single message on its own.
    fakes_.messages.shown.clear();
    if (c.bytes) WriteBytes(candidate, *c.bytes);
    EXPECT_FALSE(importer_.StartUp(c.tokens));
    ASSERT_EQ(fakes_.messages.shown.size(), 1u);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
    EXPECT_EQ(LastTitle(), "Import User");
    EXPECT_FALSE(fs::exists(db_.DbFolder()));
    EXPECT_FALSE(fs::exists(db_.IdFile()));
  }
}

TEST_F(ImporterTest, AddToEndTakesTheNextNumberAndRecordsItAsTheLastUser) {
  struct Case {
    const char* what;
    int users;
    std::int32_t number;
  };
  // With no db folder the import becomes user 0; with users 0 to 4 it becomes user 5.
  const Case cases[] = {
      {"no db folder", 0, 0},
      {"users 0 to 4", 5, 5},
  };
  const auto file = Exported("ann");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from no db folder, so the earlier case's import cannot shift the number.
    fs::remove_all(db_.DbFolder());
    MakeUsers(c.users);
    ASSERT_TRUE(StartUpWith(file));
    EXPECT_EQ(importer_.AddToEnd(), c.number);
    // The installed user file is a byte-for-byte copy of the export.
    EXPECT_EQ(ReadBytes(db_.UserFile(c.number)), ReadBytes(file));
    EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), c.number);
    // Exactly one user file is added.
    EXPECT_FALSE(fs::exists(db_.UserFile(c.number + 1)));
#ifndef _WIN32
    // Outside Windows, neither the db folder nor the new user file may grant others any
    // permission.
    EXPECT_EQ(fs::status(db_.DbFolder()).permissions() & fs::perms::others_all, fs::perms::none);
    EXPECT_EQ(fs::status(db_.UserFile(c.number)).permissions() & fs::perms::others_all, fs::perms::none);
#endif
  }
  EXPECT_TRUE(fakes_.messages.shown.empty());
}

// Classic and sealed exported files alike.
class ImporterKinds : public ImporterTest, public testing::WithParamInterface<bool> {};
// testing::Bool() runs each ImporterKinds test with GetParam() false for a classic export and true
// for a sealed one.
INSTANTIATE_TEST_SUITE_P(ClassicAndSealed, ImporterKinds, testing::Bool());

TEST_P(ImporterKinds, OneWrongPasswordEndsTheTryWithNothingWritten) {
  ASSERT_TRUE(StartUpWith(Exported("ann", GetParam())));
  EXPECT_EQ(importer_.myHint(), "hint ann");
  // An empty password, wrong case, an extra character and a missing blank are each refused. Each
  // try must still leave nothing written, the earlier tries included.
  for (const char* typed : {"", "PW ANN", "pw ann2", "pwann"}) {
    SCOPED_TRACE(typed);
    fakes_.messages.shown.clear();
    EXPECT_EQ(importer_.Import(typed), ImportOutcome::WrongPassword);
    ASSERT_EQ(fakes_.messages.shown.size(), 1u);
    EXPECT_EQ(LastMessage(),
              "That is not the correct password.\r\nThis program will now close for security reasons, please try "
              "again.");
    EXPECT_EQ(LastTitle(), "Error");
    EXPECT_TRUE(NothingWritten());
  }
}

TEST_P(ImporterKinds, TheRightPasswordImportsThenTellsThenStartsKeyloft) {
  // KLFVAULT works in the user's home folder, which the user may write.
#ifdef _WIN32
  const fs::path home = _wgetenv(L"USERPROFILE");
#else
  // The working folder expected for KLFVAULT is the path TempHome provides outside Windows and
  // USERPROFILE on Windows.
  const test::TempHome temp;
  const fs::path home = temp.path();
#endif
  MakeUsers(2);
  const auto exported = Exported("ann", GetParam());
  ASSERT_TRUE(StartUpWith(exported));
  // Blanks around the password are accepted, while the blank inside it counts ("pwann" is refused
  // above).
  EXPECT_EQ(importer_.Import("  pw ann "), ImportOutcome::Imported);
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_EQ(LastMessage(), "You have successfully imported this user!\r\nKeyloft will now start.");
  EXPECT_EQ(LastTitle(), "Import User");
  ASSERT_EQ(fakes_.programs.started.size(), 1u);
  const auto& started = fakes_.programs.started[0];
  // messagesBefore of 1 shows the success message was shown before KLFVAULT was started.
  EXPECT_EQ(started.messagesBefore, 1u) << "the message comes first";
  EXPECT_EQ(started.program.parent_path(), app_.path());
  EXPECT_EQ(started.program.stem(), "KLFVAULT");
  EXPECT_EQ(started.workingFolder, home);
  // With users 0 and 1 present, the import becomes user 2 and is recorded as the last user.
  EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), 2);
  EXPECT_EQ(ReadBytes(db_.UserFile(2)), ReadBytes(exported));
}

TEST_F(ImporterTest, AUserFileBehindAGapIsNeverOverwritten) {
  const auto file = Exported("ann");
  ASSERT_TRUE(StartUpWith(file));
  MakeUsers(3);
  // Removing user 1 leaves a gap before user 2. The import must fill the gap rather than take
  // number 3, leaving user 2's bytes unchanged.
  fs::remove(db_.UserFile(1));
  const std::string user2 = ReadBytes(db_.UserFile(2));
  EXPECT_EQ(importer_.Import("pw ann"), ImportOutcome::Imported);
  EXPECT_EQ(ReadBytes(db_.UserFile(1)), ReadBytes(file));
  EXPECT_EQ(ReadBytes(db_.UserFile(2)), user2);
  EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), 1);
}

// A full installation is refused at start-up, before the password is asked
// for, and again at the import when it filled up meanwhile.
TEST_F(ImporterTest, TheUserLimitHolds) {
  const auto file = Exported("ann");
  MakeUsers(1);
  const std::string user0 = ReadBytes(db_.UserFile(0));
  // Copies of user 0 fill every number from 1 to kMaxUsers - 1, so the installation is full.
  for (int i = 1; i < kMaxUsers; ++i) WriteBytes(db_.UserFile(i), user0);
  EXPECT_FALSE(StartUpWith(file));
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_NE(LastMessage().find(UserLimitMessage("import")), std::string::npos) << LastMessage();

  // Freeing the last number lets StartUp pass. Refilling it before Import makes the import itself
  // hit the limit and fail with a second message.
  fs::remove(db_.UserFile(kMaxUsers - 1));
  ASSERT_TRUE(StartUpWith(file));
  WriteBytes(db_.UserFile(kMaxUsers - 1), user0);
  EXPECT_EQ(importer_.Import("pw ann"), ImportOutcome::Failed);
  ASSERT_EQ(fakes_.messages.shown.size(), 2u);
  EXPECT_NE(LastMessage().find(UserLimitMessage("import")), std::string::npos) << LastMessage();
  EXPECT_EQ(LastTitle(), "Import User");
  // No file beyond the limit, no id file and no start of KLFVAULT after the refused import.
  EXPECT_FALSE(fs::exists(db_.UserFile(kMaxUsers)));
  EXPECT_FALSE(fs::exists(db_.IdFile()));
  EXPECT_TRUE(fakes_.programs.started.empty());
}

TEST_F(ImporterTest, AFileThatStopsBeingAUserFileBeforeImportIsNotInstalled) {
  const auto file = Exported("ann");
  ASSERT_TRUE(StartUpWith(file));
  // The export is replaced after StartUp accepted it, so Import must read the file again rather
  // than trust the earlier check.
  WriteBytes(file, "replaced meanwhile");
  EXPECT_EQ(importer_.Import("pw ann"), ImportOutcome::Failed);
  EXPECT_NE(LastMessage().find("cannot be imported"), std::string::npos) << LastMessage();
  EXPECT_FALSE(fs::exists(db_.UserFile(0)));
  EXPECT_TRUE(fakes_.programs.started.empty());
}

TEST_F(ImporterTest, AnIdFileThatCannotBeWrittenOnlyLosesThePreselection) {
  // A folder at the id file's path makes the last-user record fail, while the user file itself can
  // still be written.
  fs::create_directories(db_.IdFile());  // a folder where the file belongs
  ASSERT_TRUE(StartUpWith(Exported("ann")));
  EXPECT_EQ(importer_.Import("pw ann"), ImportOutcome::Imported);
  // Two messages: first the warning that the last user could not be recorded, then the usual
  // success message.
  ASSERT_EQ(fakes_.messages.shown.size(), 2u);
  EXPECT_NE(fakes_.messages.shown[0].text.find("was imported, but could not be recorded as the last user"),
            std::string::npos);
  EXPECT_EQ(LastMessage(), "You have successfully imported this user!\r\nKeyloft will now start.");
  EXPECT_TRUE(fs::exists(db_.UserFile(0)));
  EXPECT_EQ(fakes_.programs.started.size(), 1u);
}

// A user exported from one installation, imported into another that has users
// of its own, logs in there with the same password and finds its accounts.
TEST_F(ImporterTest, AnImportedUserLogsInWithItsOwnPassword) {
  // Three users exist, so the imported user becomes number 3.
  MakeUsers(3);
  Database exporting(elsewhere_.path());
  fs::create_directories(exporting.DbFolder());
  exporting.WriteRecord(test::Locked(exporting), {"hint bob", "bob", "Bob's Secret", "", "", ""}, exporting.UserFile(0),
                        0);
  exporting.WriteRecord(test::Locked(exporting), {"mail", "bob@example.org", "m41l", "mail.example.org", "", ""},
                        exporting.UserFile(0), 2);
  WrongPasswordDelay sourceWrongPasswords;
  LoginContext source{exporting, fakes_.services, sourceWrongPasswords, {}, {}, test::kCheapSeal};
  test::FakeRegistry registry;
  // The login StartUp runs on the exporting installation first; ExportUser then works on that same
  // context.
  ASSERT_TRUE(StartUp(source, registry));
  const auto file = elsewhere_.path() / "bob.klf";
  // ExportUser's file dialog is answered from the script with this path.
  fakes_.files.answers = {file};
  ExportUser(source);

  ASSERT_TRUE(StartUpWith(file));
  ASSERT_EQ(importer_.Import("Bob's Secret"), ImportOutcome::Imported);

  WrongPasswordDelay targetWrongPasswords;
  LoginContext target{db_, fakes_.services, targetWrongPasswords, {}, {}, test::kCheapSeal};
  // A fresh login context over db_ must list the three existing users and the imported one, with
  // the imported user preselected.
  ASSERT_TRUE(StartUp(target, registry));
  EXPECT_EQ(target.list.entries().size(), 4u);
  EXPECT_EQ(target.list.selected(), 3) << "the imported user is preselected";
  EXPECT_EQ(target.list.entries()[3], "bob");
  // Logging in with the password from the other installation, then reading bob's account, shows
  // the records were carried across unchanged.
  EXPECT_EQ(LoginNow(target, "Bob's Secret").kind, LoginOutcome::Kind::LoggedIn);
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(3), 2).Field(3), "m41l");
}

}  // namespace
}  // namespace keyloft::importer
