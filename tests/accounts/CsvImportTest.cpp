// CSV import and export: each known format read into accounts, the rows an
// import refuses and why, duplicates, the one rewrite that appends them for
// classic and sealed users, and the export that reads back the same.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "accounts/AccountLoad.h"
#include "accounts/csv/CsvExport.h"
#include "accounts/csv/CsvTransfers.h"
#include "accounts/csv/ImportPlan.h"
#include "platform/Error.h"
#include "tests/accounts/AccountFixture.h"
#include "tests/support/SealedUser.h"

namespace keyloft::test {
namespace {

using csv::CsvFormat;
using csv::ImportPlan;
using csv::PlanImport;

// Reads a sample file from the folder that the KEYLOFT_CSV_SAMPLES macro names.
std::string Sample(const char* name) { return ReadBytes(std::filesystem::path(KEYLOFT_CSV_SAMPLES) / name); }

// Ends every line, the last one too, with CRLF, as the export writes them.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The header the export writes; a file starting with it is read as the generic format.
constexpr char kHeader[] = "Account Title,User Name,Password,E-Mail,Website,Notes";

class CsvImportTest : public AccountFixture {
 protected:
  // The accounts of the user file as a login reads them.
  std::vector<AccountRow> Loaded() {
    // A separate list is used so that loading does not disturb list_, which the transfers use.
    AccountList list;
    EXPECT_TRUE(LoadAccounts(db_, shown_, list, fakes_.services));
    return list.Rows();
  }

  void LoadList() { ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services)); }

  // A sealed user 0 with `accounts`, shown as a login shows it.
  void MakeSealedUser(const std::vector<AccountRow>& accounts) {
    // The classic file is removed first, so the sealed user replaces it. shown_ is rebuilt with
    // the new identity and seal so that later plans and appends see a sealed user.
    std::filesystem::remove(UserFile());
    std::vector<Fields> fields;
    for (const AccountRow& a : accounts) fields.push_back(RecordFromRow(a));
    seal::AccountSeal seal = WriteSealedUser(db_, UserFile(), "alice", "secret", "", fields);
    shown_ = ShownUserFile(UserFile(), UserIdentity::Read(UserFile()), std::move(seal));
  }

  csv::CsvTransfers transfers_{db_, shown_, list_, fakes_.services};
};

TEST_F(CsvImportTest, EachFormatGivesItsAccountsFieldByField) {
  const struct {
    const char* file;
    CsvFormat format;
    AccountRow first;
    std::vector<int> refusedLines;
  } cases[] = {
      {"keepassxc.csv",
       CsvFormat::KeePassXC,
       AccountRow{
           {"Mail", "ann@example.org", "p4ss,word", "", "https://mail.example.org", "first line\r\nsecond line"}},
       {}},
      {"bitwarden.csv",
       CsvFormat::Bitwarden,
       AccountRow{{"Forum", "bob", "s3cret", "", "https://forum.example.net/login", "said \"hi\""}},
       {3}},
      {"chrome.csv",
       CsvFormat::Chrome,
       AccountRow{{"shop.example.com", "carol", "pa55 word", "", "https://shop.example.com/", "gift card"}},
       {}},
      {"firefox.csv",
       CsvFormat::Firefox,
       AccountRow{{"www.example.com", "dave", "hunter2", "", "https://www.example.com:8443", ""}},
       {}},
      {"generic.csv",
       CsvFormat::Generic,
       AccountRow{
           {"Bank", "erin", "pw \"quoted\"", "erin@example.org", "bank.example.org", "line 1\r\nline 2, Caf\u00e9"}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = Sample(c.file);
    // Each sample is read twice, once with the format detected (empty optional) and once with it
    // named; both must give the same plan.
    for (const std::optional<CsvFormat> asked : {std::optional<CsvFormat>(), std::optional(c.format)}) {
      const ImportPlan plan = PlanImport(bytes, asked, {}, {});
      EXPECT_EQ(plan.columns.format, c.format);
      ASSERT_EQ(plan.accounts.size(), 1u);
      EXPECT_EQ(plan.accounts[0].row, c.first);
      EXPECT_EQ(plan.accounts[0].line, 2);
      std::vector<int> refused;
      for (const auto& r : plan.refused) refused.push_back(r.line);
      EXPECT_EQ(refused, c.refusedLines);
    }
    EXPECT_EQ(csv::FormatFromKey(csv::FormatKey(c.format)), c.format);
    // Any other format asked for is refused by name.
    const CsvFormat other = c.format == CsvFormat::Chrome ? CsvFormat::Firefox : CsvFormat::Chrome;
    try {
      PlanImport(bytes, other, {}, {});
      ADD_FAILURE() << "read as " << csv::FormatKey(other);
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrInvalidFileFormat);
      EXPECT_TRUE(std::string(e.what()).starts_with("The CSV file is not a " + std::string(csv::FormatTitle(other))))
          << e.what();
    }
  }
}

TEST_F(CsvImportTest, TheColumnsAreFoundByNameAndShownForThePreview) {
  const ImportPlan plan =
      PlanImport(Lines({"notes,WEBSITE,password,E-Mail,user name,account title", "n,w,p,e,u,t"}), std::nullopt, {}, {});
  EXPECT_EQ(plan.accounts.at(0).row, (AccountRow{{"t", "u", "p", "e", "w", "n"}}));
  EXPECT_EQ(PlanImport(Sample("firefox.csv"), std::nullopt, {}, {}).columns.Description(),
            (std::vector<std::string>{"Account Title: the host name in column \"url\"",
                                      "User Name: column \"username\"", "Password: column \"password\"",
                                      "E-Mail: left empty", "Website: column \"url\"", "Notes: left empty"}));
  try {
    // A header naming no known column refuses the whole file rather than guessing.
    PlanImport(Lines({"a,b,c", "1,2,3"}), std::nullopt, {}, {});
    ADD_FAILURE() << "an unknown header was read";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("does not name the columns"), std::string::npos) << e.what();
  }
}

TEST_F(CsvImportTest, RowsThatCannotBeAccountsAreRefusedWithLineAndReason) {
  // One character past the Password limit.
  const std::string tooLong(static_cast<std::size_t>(kMaxLength[static_cast<std::size_t>(Column::Password)]) + 1, 'p');
  // Half the Notes limit in line breaks stores exactly at the limit, so "Full notes" is accepted
  // and the same text plus "x" goes one over.
  const std::string fullNotes(static_cast<std::size_t>(kMaxLength[static_cast<std::size_t>(Column::Notes)]) / 2, '\n');
  const ImportPlan plan = PlanImport(
      Lines({kHeader, "Good,u,p,e,w,n", "  ,u,p,e,w,n", "Arrow \xE2\x86\x92,u,p,e,w,n", "Long,u," + tooLong + ",e,w,n",
             "\"Two\nlines\",u,p,e,w,n", "Short,u,p", "Full notes,u,p,e,w,\"" + fullNotes + "\"",
             "Lots of notes,u,p,e,w,\"" + fullNotes + "x\"", " , ,,,,"}),
      std::nullopt, {}, {});
  // Only "Good" and "Full notes" survive; each refusal below is reported at the line where its row
  // starts.
  ASSERT_EQ(plan.accounts.size(), 2u);
  EXPECT_EQ(plan.accounts[0].row[Column::Title], "Good");
  // A line break in the notes counts as the two characters it is stored as.
  EXPECT_EQ(plan.accounts[1].row[Column::Title], "Full notes");
  // The full notes begin on line 9 and take a line for each line break; the
  // blank row at the end is skipped.
  const int afterFullNotes = 10 + static_cast<int>(fullNotes.size());
  const struct {
    int line;
    std::string reason;
  } expected[] = {
      {3, "its account title is empty."},
      {4, "the Account Title cannot be saved: "},
      {5, "the Password has " + std::to_string(tooLong.size()) + " characters; it holds at most"},
      {6, "the Account Title holds a line break, which only the notes may hold."},
      {8, "it has 3 values where the first line names 6 columns."},
      {afterFullNotes, "the Notes has "},
  };
  ASSERT_EQ(plan.refused.size(), std::size(expected));
  for (std::size_t i = 0; i < plan.refused.size(); ++i) {
    EXPECT_EQ(plan.refused[i].line, expected[i].line);
    EXPECT_TRUE(plan.refused[i].reason.starts_with(expected[i].reason)) << plan.refused[i].reason;
  }
  // Without skipRefused one refused row blocks the whole import; with it, both good rows are
  // appended.
  EXPECT_TRUE(plan.ToAppend({}).empty());
  EXPECT_EQ(plan.ToAppend({.skipRefused = true}).size(), 2u);
}

TEST_F(CsvImportTest, DuplicatesOfTheListOrOfEarlierRowsAreSkippedUnlessKept) {
  const std::vector<AccountRow> existing = {AccountRow{{"Mail", "ann", "old", "", "mail.example", ""}}};
  const ImportPlan plan = PlanImport(
      Lines({kHeader, "Mail,ann,new,,mail.example,", "Mail,bob,x,,mail.example,", " Other ,u,p,,w,", "Other,u,q,,w,"}),
      CsvFormat::Generic, existing, {});
  std::vector<int> duplicates;
  for (const auto& a : plan.accounts)
    if (a.duplicate) duplicates.push_back(a.line);
  EXPECT_EQ(duplicates, (std::vector<int>{2, 5}));
  EXPECT_EQ(plan.DuplicateCount(), 2);
  EXPECT_EQ(plan.ToAppend({}).size(), 2u);
  // Keeping duplicates appends all four rows.
  EXPECT_EQ(plan.ToAppend({.keepDuplicates = true}).size(), 4u);
}

TEST_F(CsvImportTest, ExportThenImportGivesTheSameAccountsForClassicAndSealedUsers) {
  const std::vector<AccountRow> accounts = {
      Account(1),
      AccountRow{{"Quotes \"and\", commas", "u,1", "\"p\"", "a@b.example", "https://x.example/?a=1,b=2",
                  "line 1\r\n\r\n \"line 3\", end"}},
      AccountRow{{"Caf\u00e9 \u20ac", "", "", "", "", ""}},
  };
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(sealed ? "sealed" : "classic");
    // The sealed pass replaces the file with a sealed user that has no accounts, so both passes
    // append to an empty list.
    if (sealed) MakeSealedUser({});
    const std::string text = csv::CsvExportText(accounts);
    EXPECT_TRUE(text.starts_with(std::string(kHeader) + "\r\n"));
    // Planning against the seal applies the sealed user's limits; these accounts fit both.
    const ImportPlan plan = PlanImport(text, std::nullopt, {}, shown_.Seal());
    EXPECT_TRUE(plan.refused.empty());
    ASSERT_TRUE(csv::AppendPlanned(db_, shown_, 1, plan, {}));
    EXPECT_EQ(Loaded(), accounts);
    // The window knows the file it wrote as its own.
    EXPECT_TRUE(shown_.IfStillShown(4, [](const os::InstallationLock&) {}));
  }
}

TEST_F(CsvImportTest, NothingIsWrittenWhenRowsAreRefusedOrTheFileChangedElsewhere) {
  // Two accounts plus the user record make 3 records, the count passed to AppendPlanned below.
  WriteAccounts(2);
  LogIn();
  const std::string before = ReadBytes(UserFile());
  const ImportPlan plan = PlanImport(Lines({kHeader, "New,u,p,,w,", ",no,title,,,"}), std::nullopt, {}, {});
  try {
    // A refused row without skipRefused is a caller error and throws before anything is written.
    csv::AppendPlanned(db_, shown_, 3, plan, {});
    ADD_FAILURE() << "imported with a refused row";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrInvalidArgument);
  }
  EXPECT_EQ(ReadBytes(UserFile()), before);

  // Another window adds a fourth record, so the count of 3 no longer matches and the append
  // returns false without writing.
  db_.WriteRecord(Locked(db_), {"Elsewhere", "", "", "", "", ""}, UserFile(), 4);  // another window
  const std::string changed = ReadBytes(UserFile());
  EXPECT_FALSE(csv::AppendPlanned(db_, shown_, 3, plan, {.skipRefused = true}));
  EXPECT_EQ(ReadBytes(UserFile()), changed);
}

TEST_F(CsvImportTest, AnAccountTooLongToSealIsRefusedForASealedUserOnly) {
  std::string row;
  for (std::size_t c = 0; c < kColumnCount; ++c) row += (c ? "," : "") + std::string(kMaxLength[c], 'x');
  const std::string text = Lines({kHeader, row});
  EXPECT_EQ(PlanImport(text, std::nullopt, {}, {}).accounts.size(), 1u);
  MakeSealedUser({});
  const ImportPlan plan = PlanImport(text, std::nullopt, {}, shown_.Seal());
  ASSERT_EQ(plan.refused.size(), 1u);
  EXPECT_EQ(plan.refused[0].line, 2);
  EXPECT_NE(plan.refused[0].reason.find("a sealed account holds"), std::string::npos) << plan.refused[0].reason;
}

TEST_F(CsvImportTest, TheWindowsImportAppendsRowsAndItsExportWarnsAndNeverReplaces) {
  LoadList();
  const auto csvFile = app_.path() / "in.csv";
  WriteBytes(csvFile, Lines({kHeader, "One,u,p,,w,", "Two,u,p,,w,"}));
  fakes_.files.answers = {csvFile};
  const auto plan = transfers_.PlanFromFile();
  ASSERT_TRUE(plan);
  // The import appends to the list, selects row 1 and enables the row commands, and the list
  // matches the file.
  ASSERT_TRUE(transfers_.Import(*plan, {}));
  EXPECT_EQ(list_.Count(), 2);
  EXPECT_EQ(list_.SelectedRow(), 1);
  EXPECT_TRUE(list_.RowCommandsEnabled());
  EXPECT_EQ(FileRows(), list_.Rows());

  const auto exported = app_.path() / "out.csv";
  fakes_.files.answers = {exported};
  transfers_.Export();  // answered No
  EXPECT_FALSE(std::filesystem::exists(exported));
  EXPECT_NE(fakes_.messages.shown.back().text.find("plain text"), std::string::npos);

  // umask is cleared so that the 0600 mode checked below comes from the export itself, not the
  // process mask.
  const mode_t mask = umask(0);
  fakes_.messages.answers = {MessageBox::Answer::Yes};
  transfers_.Export();
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(exported.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadBytes(exported), csv::CsvExportText(list_.Rows()));

  // An existing file is never replaced: its content stays, and Error 58 is reported instead.
  WriteBytes(exported, "keep me");
  fakes_.messages.answers = {MessageBox::Answer::Yes};
  fakes_.files.answers = {exported};
  transfers_.Export();
  EXPECT_EQ(ReadBytes(exported), "keep me");
  EXPECT_NE(fakes_.messages.shown.back().text.find("Error 58: The accounts were not exported: "), std::string::npos)
      << fakes_.messages.shown.back().text;
}

}  // namespace
}  // namespace keyloft::test
