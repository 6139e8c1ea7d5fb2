/*
 * Checks CreateUser and LoginInformation::Save against a fixture database. Bad input is refused
 * with a message and leaves no file behind. A new user takes the next file number and is selected
 * in the list. Save rewrites only the user record of an existing file. Each test starts from a db
 * folder that SetUp creates, and tests that go through the context call StartUp first, so the list
 * and the table reflect the files on disk.
 */
#include "login/NewUser.h"

#include "login/HintCheck.h"
#include "login/Login.h"
#include "login/LoginInformation.h"
#include "login/PasswordCheck.h"
#include "store/seal/UserSeal.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/Locked.h"

namespace keyloft {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class UserDialogs : public test::LoginFixture {
 protected:
  // create_directories returns true only when it actually made the folder, so this assertion also
  // fails if a db folder is left over from an earlier run.
  void SetUp() override { ASSERT_TRUE(std::filesystem::create_directories(db_.DbFolder())); }
};

TEST_F(UserDialogs, CreateUserRefusesBadInputAndWritesNothing) {
  struct Case {
    const char* what;
    std::string name, password, confirmation, hint;
    const char* message;
    const char* title;
  };
  const char* blank = "The User Name and Password field must have at least one valid character";
  const char* mismatch =
      "Please make sure the password is typed in correctly.\r\nThe password and the confirmation do not match!";
  // In the last case, " Tulip7 " matches its confirmation only after trimming, and the hint check
  // finds TULIP7 regardless of case, so the refusal comes from the hint and not from a mismatch.
  const Case cases[] = {
      {"blank name", "   ", "pw", "pw", "", blank, "Keyloft"},
      {"empty name", "", "pw", "pw", "", blank, "Keyloft"},
      {"blank password", "ann", "  ", "  ", "", blank, "Keyloft"},
      {"case differs", "ann", "pw", "PW", "", mismatch, "New User"},
      {"confirmation missing", "ann", "pw", "", "", mismatch, "New User"},
      {"unstorable hint", "ann", "pw", "pw", "\xE4\xB8\xAD", "The field \"Hint\" cannot be saved.", "New User"},
      {"code 255 in the name", "\xC3\xBFves", "pw", "pw", "", "The field \"User Name\" cannot be saved.", "New User"},
      {"the hint holds the password", "ann", " Tulip7 ", "Tulip7", "my TULIP7 pot", kHintRevealsPasswordMessage,
       "New User"},
  };
  ASSERT_TRUE(StartUp(context_));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case must fail before anything is written: after each attempt the db folder stays
    // empty and the list keeps its placeholder.
    EXPECT_FALSE(CreateUser(context_, c.name, c.password, c.confirmation, c.hint));
    // Only the start of the message is compared, so the expected text may be followed by further
    // detail.
    EXPECT_EQ(LastMessage().substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(LastTitle(), c.title);
    EXPECT_TRUE(DbFiles().empty());
    EXPECT_TRUE(context_.list.holdsPlaceholder());
  }
}

TEST_F(UserDialogs, TheFirstUserReplacesThePlaceholder) {
  ASSERT_TRUE(StartUp(context_));
  // Blanks around the name and password are trimmed before the confirmation is compared, so " pw "
  // matches "pw" and the list shows "ann".
  ASSERT_TRUE(CreateUser(context_, " ann ", " pw ", "pw", ""));
  EXPECT_EQ(Entries(), std::vector<std::string>{"ann"});
  EXPECT_EQ(context_.list.selected(), 0);
  EXPECT_TRUE(context_.list.deleteAndExportEnabled());
  // The user is sealed: the file names the user, and holds no password.
  const Fields user = db_.ReadRecord(db_.UserFile(0), 1).fields;
  // Field 1 of record 1 holds the name in clear, but field 2 is not the password itself; the
  // password is checked only through CheckPassword, which is case-sensitive.
  EXPECT_EQ(user[1], "ann");
  EXPECT_TRUE(seal::ReadSealHeader(user));
  EXPECT_NE(user[2], "pw");
  EXPECT_TRUE(CheckPassword(user, "pw"));
  EXPECT_FALSE(CheckPassword(user, "pW"));
  EXPECT_FALSE(std::filesystem::exists(db_.IdFile()));  // creating is not logging in
}

TEST_F(UserDialogs, ANewUserTakesTheNextNumberEvenWithADuplicateName) {
  MakeUsers({"ann", "bob", "cy"});
  ASSERT_TRUE(StartUp(context_));
  // Users made by MakeUsers log in with "pw " followed by their name, as the login of user 1
  // shows; the second bob gets number 3 and a password of its own.
  ASSERT_TRUE(CreateUser(context_, "bob", "other", "other", "a hint"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ann", "bob", "cy", "bob"}));
  EXPECT_EQ(context_.list.selected(), 3);
  EXPECT_TRUE(CheckPassword(db_.ReadRecord(db_.UserFile(3), 1).fields, "other"));
  EXPECT_EQ(context_.table.at(3).hint, "a hint");
  context_.list.Select(1);
  EXPECT_EQ(LoginNow(context_, "pw bob").kind, LoginOutcome::Kind::LoggedIn);
  context_.list.Select(3);
  EXPECT_EQ(LoginNow(context_, "other").kind, LoginOutcome::Kind::LoggedIn);
}

TEST_F(UserDialogs, The1002ndUserIsRefused) {
  // Fills every number below kMaxUsers with an empty file; no StartUp runs, yet CreateUser still
  // refuses and writes nothing at number kMaxUsers.
  for (int i = 0; i < kMaxUsers; ++i) WriteBytes(db_.UserFile(i), "");
  EXPECT_FALSE(CreateUser(context_, "one too many", "pw", "pw", ""));
  EXPECT_NE(LastMessage().find("at most 1001 users"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(db_.UserFile(kMaxUsers)));
}

TEST_F(UserDialogs, SaveLoginInfoRewritesTheUserRecordOnly) {
  MakeUsers({"ann"});
  const auto file = db_.UserFile(0);
  // An account written into record 2 gives the file bytes after the user record, which Save must
  // leave alone.
  db_.WriteRecord(test::Locked(db_), {"title", "u", "p", "w", "e", "n"}, file, 2);
  // Everything from byte 3800 on is kept so the test can prove Save rewrites none of it.
  const std::string accountBytes = ReadBytes(file).substr(3800);
  ShownUserFile user(file, UserIdentity::Read(file));
  LoginInformation info(db_, user, fakes_.services);

  // The 120-character hint comes back cut to 100 characters, and a successful Save shows no
  // message.
  ASSERT_EQ(info.Save("anna", "new pw", std::string(120, 'h')), LoginInfoOutcome::Saved);
  const auto saved = info.Read();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->userName, "anna");
  EXPECT_EQ(saved->password, "new pw");
  EXPECT_EQ(saved->hint, std::string(100, 'h'));
  EXPECT_EQ(ReadBytes(file).substr(3800), accountBytes);
  EXPECT_TRUE(fakes_.messages.shown.empty());
}

TEST_F(UserDialogs, SaveLoginInfoRefusesBlanksAndAMissingFile) {
  MakeUsers({"ann"});
  const std::string before = ReadBytes(db_.UserFile(0));
  ShownUserFile user(db_.UserFile(0), UserIdentity::Read(db_.UserFile(0)));
  LoginInformation info(db_, user, fakes_.services);
  // A blank name or an empty password returns BlankField with the same message CreateUser uses,
  // and the file keeps every byte.
  EXPECT_EQ(info.Save(" ", "pw", ""), LoginInfoOutcome::BlankField);
  EXPECT_EQ(LastMessage(), "The User Name and Password field must have at least one valid character");
  EXPECT_EQ(LastTitle(), "Keyloft");
  EXPECT_EQ(info.Save("ann", "", "hint"), LoginInfoOutcome::BlankField);
  EXPECT_EQ(ReadBytes(db_.UserFile(0)), before);

  // Writing record 1 of a missing file would make a new, empty user.
  ShownUserFile missing(db_.UserFile(5), UserIdentity::Read(db_.UserFile(5)));
  // File 5 never existed, so Save answers ChangedElsewhere and does not create it.
  EXPECT_EQ(LoginInformation(db_, missing, fakes_.services).Save("ann", "pw", ""), LoginInfoOutcome::ChangedElsewhere);
  EXPECT_EQ(LastMessage(), kChangedElsewhereMessage);
  EXPECT_FALSE(std::filesystem::exists(db_.UserFile(5)));
}

}  // namespace
}  // namespace keyloft
