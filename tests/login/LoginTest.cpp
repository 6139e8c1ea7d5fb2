/*
 * Tests the login window's logic without widgets: StartUp, LoginNow, CreateUser, DeleteUser and
 * SelectedHint run on LoginFixture's temporary app folder, store, fake desktop services and
 * in-memory registry. StartUp has to come before any login, because it checks the program files,
 * makes the `db` folder, removes leftovers, closes gaps in the user numbering, fills
 * context_.table and context_.list and registers the file type. Tests then select a list entry and
 * call LoginNow, checking its outcome kind, the messages shown, the bytes on disk and the
 * last-user `id` file. Damaged, foreign or non-regular user files must keep their places in the
 * list and are never written through.
 */
#include "login/Login.h"
#include "login/NewUser.h"
#include "login/UserManagement.h"

#include <chrono>
#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/OsFile.h"
#include "shell/KlfFileType.h"
#include "store/cipher/KeyTables.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/CheapSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/OtherKeyTables.h"
#include "tests/support/SealedUser.h"

namespace keyloft {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

using StartUpAndLogin = test::LoginFixture;

// With no user files, StartUp still makes the `db` folder but no `id` file, and the list holds
// only the placeholder, with delete and export turned off.
TEST_F(StartUpAndLogin, NoUsersGiveThePlaceholderAndTheNoUserMessage) {
  ASSERT_TRUE(StartUp(context_));
  EXPECT_TRUE(std::filesystem::is_directory(db_.DbFolder()));
  EXPECT_EQ(Entries(), std::vector<std::string>{"<Please Create a New Account>"});
  EXPECT_EQ(context_.list.selected(), 0);
  EXPECT_FALSE(context_.list.deleteAndExportEnabled());
  EXPECT_FALSE(std::filesystem::exists(db_.IdFile()));

  // Any password gives NoUser, and the wait cursor count is back to zero afterwards.
  EXPECT_EQ(LoginNow(context_, "anything").kind, LoginOutcome::Kind::NoUser);
  EXPECT_EQ(LastMessage(), "There is no user to log into!\r\nPlease create a new user by clicking on 'Manage Users'.");
  EXPECT_EQ(LastTitle(), "Login");
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
}

TEST_F(StartUpAndLogin, TheIdFilePreselectsTheLastUser) {
  MakeUsers({"ann", "bob", "cy"});
  struct Case {
    const char* what;
    std::optional<std::string> id;
    int selected;
  };
  // The `id` file holds the last user as four bytes, lowest first, so "\x02\x00\x00\x00" is user
  // 2; a missing or empty file, a number past the three users or a negative one selects user 0.
  const Case cases[] = {
      {"no id file", std::nullopt, 0},
      {"empty id file", std::string(), 0},
      {"user 2", std::string("\x02\x00\x00\x00", 4), 2},
      {"user 1", std::string("\x01\x00\x00\x00", 4), 1},
      {"too large", std::string("\x05\x00\x00\x00", 4), 0},
      {"negative", std::string("\xFF\xFF\xFF\xFF", 4), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(db_.IdFile());
    // Each round writes the `id` file afresh, and StartUp leaves one behind in every case.
    if (c.id) WriteBytes(db_.IdFile(), *c.id);
    ASSERT_TRUE(StartUp(context_));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "bob", "cy"}));
    EXPECT_EQ(context_.list.selected(), c.selected);
    EXPECT_TRUE(context_.list.deleteAndExportEnabled());
    EXPECT_TRUE(std::filesystem::exists(db_.IdFile()));
  }
}

TEST_F(StartUpAndLogin, PasswordsCompareTrimmedAndCaseSensitive) {
  std::filesystem::create_directories(db_.DbFolder());
  // Stored as " Secret ": both the stored and the typed password are trimmed, but the letter case
  // and any inner spaces must match.
  db_.WriteRecord(test::Locked(db_), {"", "ann", " Secret ", "", "", ""}, db_.UserFile(0), 0);
  // An empty stored password accepts an empty or blank entry.
  db_.WriteRecord(test::Locked(db_), {"", "empty", "", "", "", ""}, db_.UserFile(1), 0);
  test::WriteSealedUser(db_, db_.UserFile(2), "sealed", " Sealed pw ", "", {{"Mail", "me", "m41l", "", "", ""}});
  ASSERT_TRUE(StartUp(context_));
  struct Case {
    int user;
    const char* typed;
    LoginOutcome::Kind outcome;
  };
  const Case cases[] = {
      {0, "Secret", LoginOutcome::Kind::LoggedIn},
      {0, "  Secret   ", LoginOutcome::Kind::LoggedIn},
      {0, "secret", LoginOutcome::Kind::WrongPassword},
      {0, "", LoginOutcome::Kind::WrongPassword},
      {0, "Sec ret", LoginOutcome::Kind::WrongPassword},
      {1, "", LoginOutcome::Kind::LoggedIn},
      {1, "   ", LoginOutcome::Kind::LoggedIn},
      {1, "x", LoginOutcome::Kind::WrongPassword},
      {2, "Sealed pw", LoginOutcome::Kind::LoggedIn},
      {2, " Sealed pw  ", LoginOutcome::Kind::LoggedIn},
      {2, "sealed pw", LoginOutcome::Kind::WrongPassword},
      {2, "", LoginOutcome::Kind::WrongPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.user << " '" << c.typed << "'");
    // Cleared so that each case sees only its own messages.
    fakes_.messages.shown.clear();
    context_.list.Select(c.user);
    const auto outcome = LoginNow(context_, c.typed);
    EXPECT_EQ(outcome.kind, c.outcome);
    // A successful login shows no message and records the user in the `id` file.
    if (c.outcome == LoginOutcome::Kind::LoggedIn) {
      EXPECT_EQ(outcome.user, c.user);
      // The seal that comes with the login opens the user's accounts.
      EXPECT_EQ(outcome.seal.Sealed(), c.user == 2);
      if (c.user == 2) {
        // The opened account gives back "m41l" as it was written, which only the login's seal can
        // read.
        EXPECT_EQ(outcome.seal.Opened(db_.ReadRecord(db_.UserFile(2), 2).fields, 2)[2], "m41l");
      }
      EXPECT_TRUE(fakes_.messages.shown.empty());
      EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), c.user);
    } else {
      EXPECT_EQ(LastMessage(), "The password you typed in is incorrect.\r\nPlease try again.");
      EXPECT_EQ(LastTitle(), "Login");
    }
  }
}

TEST_F(StartUpAndLogin, WrongPasswordsMakeTheNextTriesOfThatUserWait) {
  MakeUsers({"ann", "bob"});
  ASSERT_TRUE(StartUp(context_));
  // Selects the user and tries the password; the fake background service records the pause each
  // try costs.
  const auto tryAs = [&](int user, const std::string& password) {
    context_.list.Select(user);
    return LoginNow(context_, password).kind;
  };
  using std::chrono::milliseconds;
  for (int i = 0; i < 8; ++i) tryAs(0, "wrong");
  EXPECT_EQ(tryAs(1, "pw bob"), LoginOutcome::Kind::LoggedIn);  // another user does not wait
  EXPECT_EQ(tryAs(0, "pw ann"), LoginOutcome::Kind::LoggedIn);
  EXPECT_EQ(tryAs(0, "wrong"), LoginOutcome::Kind::WrongPassword);  // the right password started the count again
  // One pause per try, in order: ann's first three wrong tries cost nothing and the next five wait
  // 1, 2, 4, 8 and 16 s. Bob waits nothing. Ann's right password after eight wrong ones waits 30
  // s, not the 32 s that doubling would give. The wrong try after it waits nothing again.
  const std::vector<milliseconds> pauses = {
      milliseconds(0),    milliseconds(0),     milliseconds(0),    milliseconds(1000),
      milliseconds(2000), milliseconds(4000),  milliseconds(8000), milliseconds(16000),
      milliseconds(0),    milliseconds(30000), milliseconds(0),
  };
  EXPECT_EQ(fakes_.background.pauses, pauses);
}

TEST_F(StartUpAndLogin, ASealMadeAtLowerCostsIsWrappedAnewAtTheLogin) {
  std::filesystem::create_directories(db_.DbFolder());
  const auto file = db_.UserFile(0);
  test::WriteSealedUser(db_, file, "ann", "pw", "a hint", {{"Mail", "me", "m41l", "", "", ""}});
  // Everything past the user record, that is the account, which raising the costs must not
  // rewrite.
  const std::string accounts = ReadBytes(file).substr(kRecordSize);
  ASSERT_TRUE(StartUp(context_));
  // These costs are higher than those the seal was written with.
  const seal::Argon2Cost dearer{2, 512, 1};
  context_.sealCost = dearer;

  const LoginOutcome first = LoginNow(context_, "pw");
  ASSERT_EQ(first.kind, LoginOutcome::Kind::LoggedIn);
  const Fields user = db_.ReadRecord(file, 1).fields;
  EXPECT_EQ(seal::ReadSealHeader(user)->cost, dearer);
  EXPECT_EQ(user[0], "a hint");
  EXPECT_EQ(user[1], "ann");
  EXPECT_EQ(ReadBytes(file).substr(kRecordSize), accounts);  // only record 1 is written
  // The identity the login returns matches the rewritten file.
  EXPECT_EQ(first.identity, UserIdentity::Read(file));
  EXPECT_EQ(first.seal.Opened(db_.ReadRecord(file, 2).fields, 2)[2], "m41l");
  EXPECT_TRUE(first.seal.IsLoginPassword("pw"));

  // The next login finds the costs high enough and writes nothing.
  LoadUsers(context_);
  // LoadUsers rereads the file, and the entry is selected again before the second login.
  context_.list.Select(0);
  const std::string raised = ReadBytes(file);
  ASSERT_EQ(LoginNow(context_, "pw").kind, LoginOutcome::Kind::LoggedIn);
  EXPECT_EQ(ReadBytes(file), raised);
}

TEST_F(StartUpAndLogin, TheLastLoginIsPreselectedAtTheNextStart) {
  MakeUsers({"ann", "bob", "cy"});
  ASSERT_TRUE(StartUp(context_));
  context_.list.Select(1);
  // The successful login writes bob into the `id` file, so the second StartUp selects entry 1.
  ASSERT_EQ(LoginNow(context_, "pw bob").kind, LoginOutcome::Kind::LoggedIn);
  ASSERT_TRUE(StartUp(context_));
  EXPECT_EQ(context_.list.selected(), 1);
}

TEST_F(StartUpAndLogin, TheListFollowsUserNumbersNotTheFolderOrder) {
  std::vector<std::string> names;
  // Twelve users, so "10" and "11" come before "2" in name order, while the list keeps 0 to 11.
  for (int i = 0; i < 12; ++i) names.push_back("user" + std::to_string(i));
  MakeUsers(names);
  ASSERT_TRUE(StartUp(context_));
  EXPECT_EQ(Entries(), names);
}

TEST_F(StartUpAndLogin, StrayFilesAreIgnoredAndGapsClosedInOrder) {
  MakeUsers({"ann", "bob", "cy", "dee"});
  std::filesystem::remove(db_.UserFile(1));
  // Names that are not user numbers are left alone; "07" is not user 7's file name, which is "7".
  WriteBytes(db_.DbFolder() / "temp", "left over");
  WriteBytes(db_.DbFolder() / "notes.txt", "x");
  WriteBytes(db_.DbFolder() / "07", "x");
  ASSERT_TRUE(StartUp(context_));
  // The gap at 1 is closed by moving cy to 1 and dee to 2, so number 3 is free.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "cy", "dee"}));
  EXPECT_TRUE(std::filesystem::exists(db_.UserFile(2)));
  EXPECT_FALSE(std::filesystem::exists(db_.UserFile(3)));
  EXPECT_TRUE(std::filesystem::exists(db_.DbFolder() / "temp"));
}

// Only user files move to close a gap: a stray file with a user number keeps
// it and is not counted behind the gap, and the `id` file follows the user it
// names, so the last user stays preselected.
TEST_F(StartUpAndLogin, GapsCloseAroundStrayFilesAndTheLastUserMovesWithItsFile) {
  // Number 2 is removed from users 0 to 3, a non-user file sits at 7, and dee, user 3, is the last
  // user; StartUp moves dee to 2 and rewrites the `id` file to 2.
  MakeUsers({"ann", "bob", "cy", "dee"});
  std::filesystem::remove(db_.UserFile(2));
  WriteBytes(db_.UserFile(7), "a stray text file");
  db_.SaveLastUser(test::Locked(db_), 3);
  ASSERT_TRUE(StartUp(context_));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "bob", "dee"}));
  EXPECT_EQ(context_.list.selected(), 2);
  EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), 2);
  EXPECT_EQ(ReadBytes(db_.UserFile(7)), "a stray text file");

  // A stray file within the numbering keeps its number; the user behind it
  // moves to the next free one and stays listed.
  std::filesystem::remove(db_.UserFile(1));
  std::filesystem::rename(db_.UserFile(7), db_.UserFile(1));
  std::filesystem::rename(db_.UserFile(2), db_.UserFile(3));
  ASSERT_TRUE(StartUp(context_));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "<User 1: file cannot be read>", "dee"}));
  EXPECT_EQ(context_.list.selected(), 2);
  EXPECT_EQ(ReadBytes(db_.UserFile(1)), "a stray text file");
}

// What a killed run left behind is set right at the next start: its temp
// files are removed and a record it was appending is cut off. A temp file of
// this run (that is, of another process at work right now) is left alone.
TEST_F(StartUpAndLogin, LeftoversOfAKilledRunAreRemovedAtTheNextStart) {
  MakeUsers({"ann", "bob"});
  // Temp files of user 1: only the stale one is backdated an hour, while the fresh one has just
  // been written.
  const auto stale = db_.DbFolder() / "1.tmp-00112233445566ff";
  const auto fresh = db_.DbFolder() / "1.tmp-ffeeddccbbaa9988";
  WriteBytes(stale, "left by a killed run");
  std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  WriteBytes(fresh, "being written");
  const std::string bob = ReadBytes(db_.UserFile(1));
  // The 2120 bytes past bob's records stand for an append that a killed run left unfinished;
  // StartUp cuts the file back to bob's own bytes.
  WriteBytes(db_.UserFile(1), bob + std::string(2120, 'x'));
  ASSERT_TRUE(StartUp(context_));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_EQ(ReadBytes(fresh), "being written");
  EXPECT_EQ(ReadBytes(db_.UserFile(1)), bob);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "bob"}));
}

// A user file written with another key table is listed as such, kept, and
// cannot log in; the others can.
TEST_F(StartUpAndLogin, AUserOfAnotherKeyTableIsListedAsSuchAndRefused) {
  MakeUsers({"ann", "bob"});
  // User 2 is written with the other key tables, and the rest with the program's own.
  test::WriteUserOfOtherKeyTables({"hint", "eve", "pw eve", "", "", ""}, db_.UserFile(2));

  ASSERT_TRUE(StartUp(context_));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "bob", "<User 2: written with another key table>"}));
  EXPECT_TRUE(context_.table.at(2).otherKeyTable);
  context_.list.Select(2);
  EXPECT_EQ(LoginNow(context_, "pw eve").kind, LoginOutcome::Kind::Refused);
  EXPECT_EQ(LastMessage().rfind("This user cannot log in: the user file was written with another key table.", 0), 0u)
      << LastMessage();
  EXPECT_NE(LastMessage().find("keytable.bin"), std::string::npos) << LastMessage();
  // Kept, since the right key table makes it readable again.
  fakes_.messages.answers = {MessageBox::Answer::Yes, MessageBox::Answer::Yes};
  EXPECT_EQ(DeleteUser(context_, ""), DeleteOutcome::Kept);
  EXPECT_EQ(LastMessage().rfind("This user cannot be deleted here", 0), 0u) << LastMessage();
  EXPECT_TRUE(std::filesystem::exists(db_.UserFile(2)));
  context_.list.Select(1);
  EXPECT_EQ(LoginNow(context_, "pw bob").kind, LoginOutcome::Kind::LoggedIn);
}

#ifndef _WIN32
// A folder, a pipe or a link where a user file belongs is listed as a user
// that cannot be read, in its place: the users behind it stay listed, no
// start waits on it, nothing is written through it, no new user is made over
// it, and deleting it never touches what a link points to.
TEST_F(StartUpAndLogin, WhatIsNoUserFileHoldsItsNumberAndIsNeverWrittenThrough) {
  // Each kind of entry replaces bob's file at number 1; a link may point to a copy of bob's file
  // outside the `db` folder, whose bytes are checked after each step.
  const TempFolder outside;
  const auto target = outside.path() / "not-keyloft";
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  } entries[] = {
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a dangling link",
       [&](const std::filesystem::path& p) { std::filesystem::create_symlink(outside.path() / "gone", p); }},
      {"a link to a user file outside",
       [&](const std::filesystem::path& p) { std::filesystem::create_symlink(target, p); }},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.what);
    // Each round starts from a fresh `db` folder of three users, with the `id` file selecting cy.
    std::filesystem::remove_all(db_.DbFolder());
    MakeUsers({"ann", "bob", "cy"});
    std::filesystem::copy_file(db_.UserFile(1), target, std::filesystem::copy_options::overwrite_existing);
    const std::string outsideBytes = ReadBytes(target);
    std::filesystem::remove(db_.UserFile(1));
    entry.make(db_.UserFile(1));
    WriteBytes(db_.IdFile(), std::string("\x02\x00\x00\x00", 4));

    ASSERT_TRUE(StartUp(context_));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "<User 1: file cannot be read>", "cy"}));
    EXPECT_EQ(context_.list.selected(), 2);
    context_.list.Select(1);
    EXPECT_EQ(LoginNow(context_, "pw bob").kind, LoginOutcome::Kind::Refused);

    // The new user takes number 3, not the slot held at 1, and nothing reaches the target.
    ASSERT_TRUE(CreateUser(context_, "dee", "pw", "pw", ""));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "<User 1: file cannot be read>", "cy", "dee"}));
    EXPECT_EQ(ReadBytes(target), outsideBytes);

    // Deleting it removes a pipe or a link itself; a folder is left to the user.
    context_.list.Select(1);
    fakes_.messages.answers = {MessageBox::Answer::Yes, MessageBox::Answer::Yes};
    // Two Yes answers are ready for the deletion's questions; only a folder stays, with a message
    // to remove it by hand.
    DeleteUser(context_, "");
    EXPECT_EQ(ReadBytes(target), outsideBytes);
    if (std::string(entry.what) == "a folder") {
      EXPECT_NE(LastMessage().find("by hand"), std::string::npos) << LastMessage();
      EXPECT_TRUE(std::filesystem::is_directory(db_.UserFile(1)));
    } else {
      EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "cy", "dee"}));
    }
  }
}

// A link at the `id` file is never written through.
TEST_F(StartUpAndLogin, TheIdFileIsNotWrittenThroughALink) {
  const TempFolder outside;
  const auto target = outside.path() / "target";
  WriteBytes(target, "not Keyloft's");
  MakeUsers({"ann", "bob"});
  // The `id` file is a link, and the successful login below must not write bob's number through
  // it.
  std::filesystem::create_symlink(target, db_.IdFile());
  ASSERT_TRUE(StartUp(context_));
  context_.list.Select(1);
  EXPECT_EQ(LoginNow(context_, "pw bob").kind, LoginOutcome::Kind::LoggedIn);
  EXPECT_EQ(ReadBytes(target), "not Keyloft's");
}
#endif

TEST_F(StartUpAndLogin, AnUnreadableUserDoesNotStopTheOthers) {
  MakeUsers({"ann", "bob", "cy"});
  // A file too short to hold a user is listed as unreadable at its number and is refused at login
  // with a message naming the error; cy, after it, still logs in.
  WriteBytes(db_.UserFile(1), "too short");
  ASSERT_TRUE(StartUp(context_));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "<User 1: file cannot be read>", "cy"}));

  context_.list.Select(1);
  EXPECT_EQ(LoginNow(context_, "").kind, LoginOutcome::Kind::Refused);
  EXPECT_NE(LastMessage().find("cannot be read"), std::string::npos) << LastMessage();
  EXPECT_NE(LastMessage().find("Error 62"), std::string::npos) << LastMessage();

  context_.list.Select(2);
  EXPECT_EQ(LoginNow(context_, "pw cy").kind, LoginOutcome::Kind::LoggedIn);
}

// Many users: the list still follows the user numbers, each slot holds its own user, damaged files are listed in
// their places, and records cut short at the ends of files are cut off.
TEST_F(StartUpAndLogin, ManyUsersAreListedInOrderWithTheirOwnSlots) {
  std::vector<std::string> names;
  // 300 users, with damage at 100 (too short) and 200 (other key tables), and unfinished appends
  // at 37 and 260.
  for (int i = 0; i < 300; ++i) names.push_back("user " + std::to_string(i));
  MakeUsers(names);
  WriteBytes(db_.UserFile(100), "too short");
  // Records that killed runs were appending, in chunks of the files far apart.
  const std::string user37 = ReadBytes(db_.UserFile(37)), user260 = ReadBytes(db_.UserFile(260));
  WriteBytes(db_.UserFile(37), user37 + std::string(100, 'x'));
  WriteBytes(db_.UserFile(260), user260 + std::string(3799, 'x'));
  std::filesystem::remove(db_.UserFile(200));
  test::WriteUserOfOtherKeyTables({"hint", "eve", "pw eve", "", "", ""}, db_.UserFile(200));

  ASSERT_TRUE(StartUp(context_));
  std::vector<std::string> expected = names;
  expected[100] = "<User 100: file cannot be read>";
  expected[200] = "<User 200: written with another key table>";
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(ReadBytes(db_.UserFile(37)), user37);
  EXPECT_EQ(ReadBytes(db_.UserFile(260)), user260);
  // Hints on both sides of each damaged slot show that no user was shifted into a neighbour's
  // place.
  for (const int i : {0, 99, 101, 199, 201, 299}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(context_.table.at(i).hint, "hint " + names[static_cast<std::size_t>(i)]);
  }
  EXPECT_NE(context_.table.at(100).unreadable.find("Error 62"), std::string::npos);
  EXPECT_TRUE(context_.table.at(200).otherKeyTable);
  context_.list.Select(250);
  EXPECT_EQ(LoginNow(context_, "pw user 250").kind, LoginOutcome::Kind::LoggedIn);
}

TEST_F(StartUpAndLogin, EveryStartUpRegistersThisAppFoldersImporterForKlfFiles) {
  ASSERT_TRUE(StartUp(context_));
  // Four registry writes: the file type's name, the `.klf` extension mapped to it, the open
  // command quoting this folder's importer with "%1" for the file, and its icon.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"KLF Import", "KLF Document File"},
      {".klf", "KLF Import"},
      {"KLF Import\\shell\\open\\command", "\"" + os::PathText(ImporterProgram(app_.path())) + "\" \"%1\""},
      {"KLF Import\\DefaultIcon", os::PathText(KlfFileIcon(app_.path()))},
  };
  EXPECT_EQ(registry_.written, entries);

  // Switching users loads the window again, and the entries are written anew.
  ASSERT_TRUE(StartUp(context_));
  // A second StartUp writes the same four entries again and publishes a second time.
  EXPECT_EQ(registry_.written.size(), 2 * entries.size());
  EXPECT_EQ(registry_.published, 2);
}

TEST_F(StartUpAndLogin, AMissingProgramFileEndsTheStartUpWithItsError) {
  namespace fs = std::filesystem;
  // Each case spoils one program file in an app folder of its own, leaving the fixture's folder
  // intact.
  const struct {
    const char* what;
    void (*spoil)(const fs::path& app);
    const char* message;
  } cases[] = {
      {"no importer", [](const fs::path& app) { fs::remove(ImporterProgram(app)); },
       "Error 404: Executable file not found!!!"},
      {"no icon", [](const fs::path& app) { fs::remove(KlfFileIcon(app)); }, "Error 404: Icon file not found!!!"},
#ifndef _WIN32
      // Windows runs a program by its name's ending, which the importer's has.
      {"an importer that may not be run",
       [](const fs::path& app) {
         // With read and write for the owner only, the importer cannot be run.
         fs::permissions(ImporterProgram(app), fs::perms::owner_read | fs::perms::owner_write);
       },
       "Error 404: The given executable is not an executable file!!!"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::AppFolder app;
    Database db(app.path());
    test::FakeServices fakes;
    WrongPasswordDelay wrongPasswords;
    LoginContext context{db, fakes.services, wrongPasswords, {}, {}, test::kCheapSeal};
    test::FakeRegistry registry;
    c.spoil(app.path());
    // StartUp fails with exactly one message, titled "Keyloft", before registering anything or
    // making the `db` folder, and the wait cursor is back to zero.
    EXPECT_FALSE(keyloft::StartUp(context, registry));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, c.message);
    EXPECT_EQ(fakes.messages.shown[0].title, "Keyloft");
    EXPECT_TRUE(registry.written.empty());
    EXPECT_FALSE(fs::exists(db.DbFolder())) << "the start-up ends before the db folder";
    EXPECT_EQ(fakes.waitCursor.depth, 0);
  }
}

TEST_F(StartUpAndLogin, TheHintIsTheSelectedUsersAndEmptyForThePlaceholder) {
  MakeUsers({"ann", "bob"});
  // A hint with blanks around it is shown trimmed.
  db_.WriteRecord(test::Locked(db_), {"  blanks around  ", "cy", "pw", "", "", ""}, db_.UserFile(2), 0);
  ASSERT_TRUE(StartUp(context_));
  // Selected out of order, so each hint must follow the selection.
  const std::pair<int, const char*> cases[] = {{0, "hint ann"}, {2, "blanks around"}, {1, "hint bob"}};
  for (const auto& [user, hint] : cases) {
    context_.list.Select(user);
    EXPECT_EQ(SelectedHint(context_), hint) << user;
  }

  // With the `db` folder removed, the next StartUp finds no users, and the placeholder's hint is
  // empty.
  std::filesystem::remove_all(db_.DbFolder());
  ASSERT_TRUE(StartUp(context_));
  ASSERT_TRUE(context_.list.holdsPlaceholder());
  EXPECT_EQ(SelectedHint(context_), "");
}

TEST_F(StartUpAndLogin, ADbFolderThatCannotBeMadeEndsTheProgramWithAMessage) {
  std::filesystem::create_directories(app_.path());
  // A plain file where the `db` folder belongs keeps StartUp from making the folder; the message
  // names the path and says the program will close.
  WriteBytes(db_.DbFolder(), "a file where the folder should be");
  EXPECT_FALSE(StartUp(context_));
  EXPECT_NE(LastMessage().find(os::PathText(db_.DbFolder())), std::string::npos) << LastMessage();
  EXPECT_NE(LastMessage().find("Keyloft will now close."), std::string::npos);
}

}  // namespace
}  // namespace keyloft
