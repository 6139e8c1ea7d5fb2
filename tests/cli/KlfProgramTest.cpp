// Runs klf as a program over an installation made here: a classic user
// (alice) and a sealed one (bob), and checks its output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "accounts/AccountRow.h"
#include "login/PasswordCheck.h"
#include "login/UserRecord.h"
#include "platform/InstallationLock.h"
#include "store/database.h"
#include "store/seal/UserSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/SealedUser.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The exit code of one run, or -1 when the program did not end normally, and its standard output
// and error as bytes.
struct Ran {
  int status;
  std::string out;
  std::string err;
};

// `text` between single quotes, for the shell.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each quote becomes '\'' (close the quoted text, add an escaped quote, open it again), so it's
  // gives 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// One run of klf: what it is given, and what its status and output must be.
struct Case {
  const char* what;
  std::vector<std::string> args;
  std::string input;
  int status;
  // An empty outHas checks nothing, since finding an empty string always succeeds at position 0.
  std::string outHas;
  std::string errHas = "";
  std::string outLacks = "";
};

// app_ holds the installation the program reads, and folder_ holds the redirected streams and the
// CSV files, so neither one fills the other.
class KlfProgram : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(db_.DbFolder());
    // Alice is a classic user: a plain user record with hint, name and password, then her accounts
    // as plain records 2 to 4.
    db_.WriteRecord(test::Locked(db_), {"hint", "alice", "pw alice", "", "", ""}, db_.UserFile(0), 0);
    // "Mail" and "mail" differ only in case, which the tests use for titles that match more than
    // one account.
    const std::vector<Fields> aliceAccounts = {
        {"Mail", "alice", "secret1", "mail.example.com", "alice@example.com", "line 1\r\nline 2"},
        {"Bank", "alice1", "secret2", "bank.example.com", "", ""},
        {"mail", "alice.work", "secret3", "work.example.com", "", ""},
    };
    std::int32_t r = 2;
    for (const Fields& account : aliceAccounts) db_.WriteRecord(test::Locked(db_), account, db_.UserFile(0), r++);
    // Bob is sealed, with one account whose notes hold a double quote, a backslash and a tab, to
    // test JSON escaping.
    test::WriteSealedUser(db_, db_.UserFile(1), "bob", "pw bob", "a hint",
                          {{"Forum", "bobby", "s3cret", "forum.example.com", "bob@example.com", "say \"hi\"\\\tend"}});
  }

  // Runs klf with `args` and --app-folder, `input` on its standard input.
  Ran Klf(const std::vector<std::string>& args, const std::string& input = "") const {
    // The three files are written again on each run, so a run's output never includes that of an
    // earlier run.
    const auto in = folder_.path() / "in", out = folder_.path() / "out", err = folder_.path() / "err";
    WriteBytes(in, input);
    // KEYLOFT_KLF_PROGRAM is a macro holding the path of the program under test.
    std::string command = ShellQuoted(KEYLOFT_KLF_PROGRAM);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    // --app-folder is always added after the given arguments, and the three streams are redirected
    // to files so they can be read back after the run.
    command += " --app-folder " + ShellQuoted(app_.path().string()) + " <" + ShellQuoted(in.string()) + " >" +
               ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const int status = std::system(command.c_str());
    // std::system returns a wait status; a run killed by a signal gives -1, which no case expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
  }

  // Runs the case, with `more` after its arguments, and checks its status and
  // the texts its output holds and lacks.
  void Expect(const Case& c, const std::vector<std::string>& more = {}) const {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    // Extra arguments such as --password-stdin go after the case's own ones.
    args.insert(args.end(), more.begin(), more.end());
    const Ran run = Klf(args, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.outHas), std::string::npos) << run.out;
    if (!c.errHas.empty()) {
      EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
    }
    if (!c.outLacks.empty()) {
      EXPECT_EQ(run.out.find(c.outLacks), std::string::npos) << run.out;
    }
  }

  // The accounts of user `n` as the library reads them, opened with `password`.
  std::vector<Fields> Accounts(std::int32_t n, const std::string& password) {
    const auto file = db_.UserFile(n);
    // The user record gives the seal that opens the accounts, for classic users too; with a wrong
    // password the expectation fails.
    const auto seal = CheckPassword(db_.ReadRecord(file, 1).fields, password);
    EXPECT_TRUE(seal.has_value());
    std::vector<Fields> accounts;
    // The record count comes from the file size; for alice, 4 records give accounts 2 to 4, which
    // is three accounts.
    const auto records = static_cast<std::int32_t>(std::filesystem::file_size(file) / kRecordSize);
    for (std::int32_t r = 2; r <= records; ++r) accounts.push_back(seal->Opened(db_.ReadRecord(file, r).fields, r));
    return accounts;
  }

  test::TempFolder app_;
  test::TempFolder folder_;
  Database db_{app_.path()};
};

TEST_F(KlfProgram, CommandsGiveTheirOutputAndStatus) {
  const std::string alice = "pw alice\n", bob = "pw bob\n";
  // The cases only read the installation, so they can share one fixture; the status codes are 0
  // for done, 1 for nothing found or problems found, 2 for wrong usage, 3 for a wrong password and
  // 5 for a failure, as the rows show.
  const Case cases[] = {
      {"users", {"users"}, "", 0, "#0      classic  alice\n#1      sealed   bob\n"},
      {"users as JSON", {"users", "--json"}, "", 0, R"({"number": 1, "name": "bob", "kind": "sealed"})"},
      {"ls", {"ls", "alice", "--password-stdin"}, alice, 0, "4       mail   alice.work  "},
      {"ls filtered", {"ls", "alice", "BANK", "--password-stdin"}, alice, 0, "Bank", "", "Mail"},
      {"ls filters passwords out", {"ls", "alice", "secret", "--password-stdin"}, alice, 1, "", "", "Bank"},
      {"ls by number, JSON",
       {"ls", "#1", "--json", "--password-stdin"},
       bob,
       0,
       R"({"record": 2, "title": "Forum", "username": "bobby", "email": "bob@example.com", "website": "forum.example.com"})"},
      {"wrong password", {"ls", "bob", "--password-stdin"}, alice, 3, "", "Error 70: The password is incorrect."},
      {"no password given", {"ls", "bob", "--password-stdin"}, "", 2, "", "Standard input ended"},
      {"password as an argument",
       {"ls", "alice", "--password", "pw alice"},
       "",
       2,
       "",
       "Unknown option \"--password\""},
      {"password as an option value", {"ls", "alice", "--password=pw alice"}, "", 2, "", "Unknown option"},
      {"unknown user", {"ls", "carol", "--password-stdin"}, "", 1, "", "no user named \"carol\""},
      {"user number out of range", {"ls", "#2", "--password-stdin"}, "", 1, "", "There is no user #2."},
      {"show hides the password",
       {"show", "bob", "forum", "--password-stdin"},
       bob,
       0,
       "User Name: bobby\n",
       "",
       "s3cret"},
      {"show with the password",
       {"show", "bob", "Forum", "--show-password", "--password-stdin"},
       bob,
       0,
       "Password: s3cret\n"},
      {"show as JSON escapes",
       {"show", "bob", "Forum", "--json", "--password-stdin"},
       bob,
       0,
       R"("notes": "say \"hi\"\\\tend"})",
       "",
       "s3cret"},
      {"one field", {"show", "bob", "Forum", "--field", "password", "--password-stdin"}, bob, 0, "s3cret\n"},
      {"several titles", {"show", "alice", "MAIL", "--password-stdin"}, alice, 2, "", "record 2: Mail"},
      {"several titles, one chosen",
       {"show", "alice", "mail", "--record", "4", "--field", "username", "--password-stdin"},
       alice,
       0,
       "alice.work\n"},
      {"no such title", {"show", "alice", "Shop", "--password-stdin"}, alice, 1, "", "no account titled \"Shop\""},
      {"no such field", {"show", "alice", "Bank", "--field", "pin"}, "", 2, "", "\"pin\" is no field"},
      {"generate", {"generate", "--length", "12", "--no-symbols", "--json"}, "", 0, "\"bits\": 71}"},
      {"generate, too short", {"generate", "--length", "3"}, "", 2, "", "from 8 to 100"},
      {"unknown command", {"frobnicate"}, "", 2, "", "There is no command \"frobnicate\""},
      {"missing user", {"ls"}, "", 2, "", "Usage: klf ls USER [TEXT] [OPTIONS]"},
      {"help", {"--help"}, "", 0, "Exit status: 0 done"},
      {"command help", {"show", "--help"}, "", 0, "  --field NAME"},
      {"import help names the formats", {"import-csv", "--help"}, "", 0, "firefox or generic (also called keyloft)"},
      {"check finds weak passwords", {"check", "bob", "--password-stdin"}, bob, 1, "Forum  bobby      Weak password"},
  };
  // Each case is one separate program run, with its own trace in failure messages.
  for (const Case& c : cases) Expect(c);
}

// Record 2's notes are stored with CRLF and printed with plain line breaks.
TEST_F(KlfProgram, NotesShowTheirLineBreaks) {
  EXPECT_EQ(Klf({"show", "alice", "Mail", "--record", "2", "--field", "notes", "--password-stdin"}, "pw alice\n").out,
            "line 1\nline 2\n");
}

// The changes run in order against one installation, and the checks at the end depend on all of
// them together.
TEST_F(KlfProgram, ChangesReachTheFileAsTheLibraryReadsIt) {
  struct Change {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string errHas = "";
  };
  const std::string longText(100, 'x');
  // The input gives the login password first, then any new password twice; "--title" values are
  // trimmed, and 101 characters is one more than the title holds.
  const Change changes[] = {
      {"add to the sealed user",
       {"add", "bob", "--title", " Shop ", "--username", "b", "--notes", "a\nb"},
       "pw bob\nbuy\nbuy\n",
       0,
       "as record 3"},
      {"passwords that differ", {"add", "bob", "--title", "Shop 2"}, "pw bob\nbuy\nbuj\n", 2, "differ"},
      {"blank title", {"add", "bob", "--title", "  "}, "pw bob\nx\nx\n", 2, "field is blank"},
      {"no title", {"add", "bob"}, "", 2, "needs a title"},
      {"unstorable character", {"add", "alice", "--title", "Snow \u2603"}, "pw alice\nx\nx\n", 5, "Display Title"},
      {"too long for its field",
       {"add", "alice", "--title", longText + "y"},
       "pw alice\nx\nx\n",
       2,
       "holds at most 100"},
      {"too long for a sealed record",
       {"add", "bob", "--title", longText, "--username", longText, "--website", longText + longText, "--email",
        longText + longText, "--notes", std::string(3000, 'n')},
       "pw bob\n" + longText + "\n" + longText + "\n",
       5,
       "Error 5"},
      {"generator options alone", {"add", "alice", "--title", "G", "--length", "30"}, "pw alice\n", 2, "--generate"},
      {"add with a generated password",
       {"add", "alice", "--title", "Gen", "--generate", "--length", "30"},
       "pw alice\n",
       0},
      {"edit", {"edit", "alice", "bank", "--username", "alice2"}, "pw alice\n", 0},
      {"edit with a new password", {"edit", "bob", "forum", "--password-prompt"}, "pw bob\nnew\nnew\n", 0},
      {"rm among several", {"rm", "alice", "mail"}, "pw alice\n", 2, "--record N"},
      {"rm", {"rm", "alice", "mail", "--record", "2"}, "pw alice\n", 0, "record 2"},
  };
  // --password-stdin is added to every change, so the password is always read from the input.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.push_back("--password-stdin");
    const Ran run = Klf(args, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Cases without errHas look for an empty string, which always succeeds.
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
  }

  const std::vector<Fields> bob = Accounts(1, "pw bob");
  ASSERT_EQ(bob.size(), 2u);
  EXPECT_EQ(bob[0], (Fields{"Forum", "bobby", "new", "forum.example.com", "bob@example.com", "say \"hi\"\\\tend"}));
  // " Shop " was stored trimmed, and the notes' "\n" was stored as CRLF.
  EXPECT_EQ(bob[1], (Fields{"Shop", "b", "buy", "", "", "a\r\nb"}));
  const std::vector<Fields> alice = Accounts(0, "pw alice");
  ASSERT_EQ(alice.size(), 3u);
  // Removing record 2 ("Mail") moves the accounts after it down, so Bank is now first and "mail"
  // second.
  EXPECT_EQ(alice[0], (Fields{"Bank", "alice2", "secret2", "bank.example.com", "", ""}));
  EXPECT_EQ(alice[1][0], "mail");
  EXPECT_EQ(alice[2][0], "Gen");
  // The generated password has the 30 characters that --length asked for.
  EXPECT_EQ(alice[2][2].size(), 30u);
  EXPECT_EQ(Klf({"ls", "alice", "--password-stdin"}, "pw alice\n").out.find("Mail "), std::string::npos);
}

TEST_F(KlfProgram, SealsAndChangesLoginPasswords) {
  EXPECT_EQ(Klf({"seal", "alice", "--password-stdin"}, "pw alice\n").status, 0);
  // After sealing, the user record holds a seal header, and the same password still opens all
  // three accounts.
  EXPECT_TRUE(seal::ReadSealHeader(db_.ReadRecord(db_.UserFile(0), 1).fields).has_value());
  EXPECT_EQ(Accounts(0, "pw alice").size(), 3u);
  EXPECT_NE(Klf({"users"}).out.find("#0      sealed  alice\n"), std::string::npos);

  const struct {
    std::string user, input;
    int status;
  } changes[] = {
      {"bob", "pw bob\nnew bob\nnew bob\n", 0},
      {"#0", "pw alice\nnew alice\nnew alice\n", 0},
      {"bob", "new bob\n \n \n", 2},
      {"bob", "new bob\nhint\nhint\n", 5},  // the hint "a hint" would give it away
  };
  // The input for passwd is the current password and then the new one twice; a blank new one gives
  // 2, and one equal to the hint gives 5.
  for (const auto& c : changes) EXPECT_EQ(Klf({"passwd", c.user, "--password-stdin"}, c.input).status, c.status);
  // Bob's old password gives status 3 after the change.
  EXPECT_EQ(Klf({"ls", "bob", "--password-stdin"}, "pw bob\n").status, 3);
  EXPECT_EQ(Klf({"ls", "bob", "--password-stdin"}, "new bob\n").status, 0);
  EXPECT_EQ(Accounts(0, "new alice").size(), 3u);
}

TEST_F(KlfProgram, ImportsCsvFilesAsThePreviewShowsThem) {
  const auto good = folder_.path() / "good.csv", refused = folder_.path() / "refused.csv";
  WriteBytes(good,
             "Account Title,User Name,Password,E-Mail,Website,Notes\r\n"
             "Shop,carl,buy it,carl@example.com,shop.example.com,\"two\r\nlines\"\r\n"
             "Forum,bobby,other,bob@example.com,forum.example.com,\r\n");
  // This file uses LF line ends; its snowman title cannot be stored, and Tea is the only row that
  // can be imported.
  WriteBytes(refused,
             "Account Title,User Name,Password,E-Mail,Website,Notes\n"
             "Snow \u2603,s,x,,,\n"
             "Tea,t,t pass,,,\n");
  const std::string alice = "pw alice\n", bob = "pw bob\n";
  // The runs share the installation in order; alice gains 2 accounts from the good file and 1 from
  // the refused file when --skip-refused is given.
  const Case runs[] = {
      {"dry run",
       {"import-csv", "alice", good.string(), "--dry-run"},
       alice,
       0,
       "The file is a Keyloft CSV file with 2 rows of accounts.\nColumns:\n  Account Title: column \"Account Title\"\n",
       "nothing was written"},
      {"refused row",
       {"import-csv", "alice", refused.string()},
       alice,
       1,
       "Refused rows (1), which give no account:\n  Line 2: the Account Title cannot be saved",
       "give --skip-refused to import the other rows.\n  Line 2: the Account Title"},
      {"refused row, dry run", {"import-csv", "alice", refused.string(), "--dry-run"}, alice, 1, "Line 2:", "Line 2:"},
      {"unknown format", {"import-csv", "alice", good.string(), "--format", "csv"}, "", 2, "", "is no CSV format"},
      {"another format's header", {"import-csv", "alice", good.string(), "--format", "chrome"}, alice, 5, ""},
      {"missing file", {"import-csv", "alice", (folder_.path() / "none.csv").string()}, "", 5, ""},
      {"into the classic user", {"import-csv", "alice", good.string()}, alice, 0, "", "Imported 2 accounts."},
      {"into the sealed user, its duplicate skipped",
       {"import-csv", "bob", good.string(), "--format", "generic"},
       bob,
       0,
       "Duplicates (1): the same title, user name and website as an account before them:\n  Line 4: Forum (bobby)\n",
       "Imported 1 account."},
      {"refused row skipped",
       {"import-csv", "alice", refused.string(), "--format", "keyloft", "--skip-refused"},
       alice,
       0,
       "The import adds 1 account",
       "Imported 1 account."},
  };
  for (const Case& run : runs) Expect(run, {"--password-stdin"});

  const Fields shop = {"Shop", "carl", "buy it", "shop.example.com", "carl@example.com", "two\r\nlines"};
  const std::vector<Fields> alices = Accounts(0, "pw alice");
  // 3 accounts of her own, then Shop and Forum from the good file, then Tea.
  ASSERT_EQ(alices.size(), 6u);
  EXPECT_EQ(alices[3], shop);
  EXPECT_EQ(alices[4][2], "other");
  EXPECT_EQ(alices[5][0], "Tea");
  const std::vector<Fields> bobs = Accounts(1, "pw bob");
  ASSERT_EQ(bobs.size(), 2u);
  EXPECT_EQ(bobs[1], shop);
  EXPECT_NE(Klf({"ls", "bob", "--password-stdin"}, bob).out.find("3       Shop   carl"), std::string::npos);
}

TEST_F(KlfProgram, ExportedAccountsComeBackUnchanged) {
  test::WriteSealedUser(db_, db_.UserFile(2), "carol", "pw carol");
  const auto file = folder_.path() / "alice.csv";
  // Alice's three accounts are exported as plain text, and the file must have no group or other
  // permissions.
  const Ran exported = Klf({"export-csv", "alice", file.string(), "--password-stdin"}, "pw alice\n");
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.err.find("Exported 3 accounts"), std::string::npos) << exported.err;
  EXPECT_NE(exported.err.find("plain text"), std::string::npos) << exported.err;
  const auto permissions = std::filesystem::status(file).permissions();
  EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);

  const std::string written = ReadBytes(file);
  // A second export to the existing file fails with status 5 and leaves its bytes unchanged.
  const Ran again = Klf({"export-csv", "bob", file.string(), "--password-stdin"}, "pw bob\n");
  EXPECT_EQ(again.status, 5);
  EXPECT_NE(again.err.find("Error"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), written);

  // Carol is sealed and empty, so importing the exported file must give her exactly alice's
  // accounts, notes with line breaks included.
  EXPECT_EQ(Klf({"import-csv", "carol", file.string(), "--password-stdin"}, "pw carol\n").status, 0);
  EXPECT_EQ(Accounts(2, "pw carol"), Accounts(0, "pw alice"));
}

TEST_F(KlfProgram, ChecksPasswords) {
  const std::string strong = "Vq7#pL2!xR9@kT4$mZ8&wN3-Hy6%Bc1^";
  // Records 2 to 5 show each problem: a weak password, a password shared by Mail and Chat, and one
  // equal to the login password.
  const std::vector<Fields> carols = {{"Shop", "c", "password", "", "", ""},
                                      {"Mail", "c", strong, "", "", ""},
                                      {"Chat", "c", strong, "", "", ""},
                                      {"Login", "c", "pw carol", "", "", ""}};
  db_.WriteRecord(test::Locked(db_), {"hint", "carol", "pw carol", "", "", ""}, db_.UserFile(2), 0);
  std::int32_t r = 2;
  for (const Fields& account : carols) db_.WriteRecord(test::Locked(db_), account, db_.UserFile(2), r++);
  // Dave's one account has a strong password that appears in no other account of his, so his check
  // finds nothing.
  test::WriteSealedUser(db_, db_.UserFile(3), "dave", "pw dave", "", {{"Vault", "d", strong, "", "", ""}});

  const Case cases[] = {
      {"weak", {"check", "carol"}, "pw carol\n", 1, "2       Shop   c          Weak password (rated Poor"},
      {"reused", {"check", "carol"}, "pw carol\n", 1, "3       Mail   c          Same password as \"Chat\"\n"},
      {"login password", {"check", "carol"}, "pw carol\n", 1, "Same as your login password"},
      {"as JSON",
       {"check", "carol", "--json"},
       "pw carol\n",
       1,
       R"({"record": 4, "title": "Chat", "username": "c", "problem": "Same password as \"Mail\""})"},
      {"none", {"check", "dave"}, "pw dave\n", 0, "No problems found"},
      {"none as JSON", {"check", "dave", "--json"}, "pw dave\n", 0, "[]\n"},
  };
  for (const Case& c : cases) Expect(c, {"--password-stdin"});
}

TEST_F(KlfProgram, WaitsForTheLockAndSaysTheInstallationIsBusy) {
  // While this test holds the installation lock, the program must end with status 4 and name the
  // busy installation.
  const os::InstallationLock held(db_.DbFolder());
  const Ran run = Klf({"ls", "alice", "--password-stdin"}, "pw alice\n");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("Error 70: Another Keyloft window"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace keyloft
