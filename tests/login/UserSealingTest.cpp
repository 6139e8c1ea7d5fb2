/*
 * Tests for turning a classic user file into a sealed one and back, and for changing the sealed
 * user record. MakeClassic writes a plain file, SealUserFile seals it in place and returns the
 * opened seal, and the tests then read the raw records back with Stored or open them with
 * OpenedAccounts. WriteClassic, ChangeSealedPassword, WriteSealedUserRecord and RaiseSealCost each
 * take a seal rebuilt from that result. Every test checks the bytes on disk as well, so a refused
 * or unneeded change must leave the file untouched and the db folder holding only the file named
 * "0".
 */
#include "login/UserSealing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "login/UserRecord.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/CodePage.h"
#include "store/database.h"
#include "store/seal/SealedFields.h"
#include "tests/support/Locked.h"
#include "tests/support/StoreReads.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

using test::ReadBytes;

// Cheap costs keep the tests quick; what the default costs take is measured
// in the benchmarks.
constexpr seal::Argon2Cost kCheap{1, 64, 1};
constexpr char kPassword[] = "correct horse";
const Fields kUser = {"my hint", "alice", kPassword, "", "", ""};

// Every field carries the number, so accounts built from different numbers differ in each field.
Fields Account(int i) {
  const std::string n = std::to_string(i);
  return {"title " + n, "user " + n, "pass " + n, "site" + n + ".example", "mail" + n + "@example.org", "notes " + n};
}

// An account whose texts together take `chars` characters, each field as
// full as it can be from the notes on.
Fields AccountOfLength(const std::string& title, std::size_t chars) {
  // Record 1 is only the title; the loop below fills the other fields from the last one back.
  Fields fields{title, "", "", "", "", ""};
  chars -= title.size();
  // Walks from the last field down to field 2, so the notes fill first, each field taking at most
  // FieldWidth(f) characters. Field f is filled with the letter 'a' + f: the last of six fields
  // gets 'g' and the fifth gets 'f'.
  for (int f = kFieldCount; f >= 2 && chars > 0; --f) {
    const std::size_t take = std::min<std::size_t>(chars, static_cast<std::size_t>(FieldWidth(f)));
    fields[static_cast<std::size_t>(f - 1)] = std::string(take, static_cast<char>('a' + f));
    chars -= take;
  }
  return fields;
}

// The same text with one stored character changed to another the sealed
// fields use.
std::string WithOneCharacterChanged(const std::string& text) {
  // The change is made on the CP1252 bytes, so the text holds at least 8 stored characters. Byte 7
  // swaps between '!' and '"', which changes it whatever it was before.
  std::string stored = ToCp1252(text);
  stored[7] = stored[7] == '!' ? '"' : '!';
  std::string changed;
  AppendFromCp1252(changed, stored);
  return changed;
}

class UserSealing : public testing::Test {
 protected:
  // The db folder is made up front so that WriteRecord has a folder to write into.
  UserSealing() : db_(folder_.path()) { std::filesystem::create_directories(db_.DbFolder()); }

  // A classic user file: kUser, then these accounts.
  std::filesystem::path MakeClassic(const std::vector<Fields>& accounts) {
    const auto path = db_.UserFile(0);
    // Removing the file first lets each loop iteration start from an empty file instead of one
    // left by the case before.
    std::filesystem::remove(path);
    db_.WriteRecord(test::Locked(db_), kUser, path, 0);
    for (std::size_t i = 0; i < accounts.size(); ++i)
      db_.WriteRecord(test::Locked(db_), accounts[i], path, static_cast<std::int32_t>(i + 2));
    return path;
  }

  std::vector<Fields> Stored(const std::filesystem::path& path) {
    std::vector<Fields> records;
    // The record count is the file size divided by kRecordSize, and any partial tail is dropped.
    // Records 1 to count are read.
    const auto count = static_cast<std::int32_t>(std::filesystem::file_size(path) / kRecordSize);
    for (const auto& record : test::ReadRecords(db_, path, 1, count)) records.push_back(record.fields);
    return records;
  }

  // The accounts of a sealed file, opened with the password.
  std::vector<Fields> OpenedAccounts(const std::filesystem::path& path, const std::string& password) {
    // records[0] is record 1, which holds the seal header next to the hint and the name.
    const auto records = Stored(path);
    const auto header = seal::ReadSealHeader(records[0]);
    EXPECT_TRUE(header);
    // After a failed expectation the function returns an empty list, so the caller's comparison
    // fails instead of the code dereferencing an empty optional.
    if (!header) return {};
    auto open = seal::Unseal(*header, password);
    EXPECT_TRUE(open) << "the password does not open the seal";
    if (!open) return {};
    const seal::AccountSeal accounts(std::move(*open), password);
    std::vector<Fields> opened;
    for (std::size_t r = 1; r < records.size(); ++r)
      opened.push_back(accounts.Opened(records[r], static_cast<std::int32_t>(r + 1)));
    return opened;
  }

  // folder_ is declared before db_ so it exists when db_ is constructed from its path.
  test::TempFolder folder_;
  Database db_;
};

// Sealed, record 1 keeps the hint and the name and holds no password, and
// every account opens to its texts with the password alone; written classic
// again, the file holds the accounts as they were and the new password.
TEST_F(UserSealing, ASealedFileOpensOnlyWithThePasswordAndWritesBackClassic) {
  std::vector<Fields> many;
  // Forty accounts are enough for the case that spans several chunks.
  for (int i = 1; i <= 40; ++i) many.push_back(Account(i));
  const struct {
    const char* what;
    std::vector<Fields> accounts;
  } cases[] = {
      {"no accounts", {}},
      {"accounts with empty fields and accented letters",
       {Account(1), {"t", "", "", "", "", ""}, {"Café €", "Ÿvonne", "pässwörd", "", "", "Œuvre ×2"}}},
      {"accounts over several chunks", many},
      {"an account as long as a sealed record holds", {AccountOfLength("full", seal::kSealedFieldBytes)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = MakeClassic(c.accounts);
    const seal::OpenSeal open = SealUserFile(test::Locked(db_), db_, path, kCheap);

    const auto records = Stored(path);
    ASSERT_EQ(records.size(), c.accounts.size() + 1);
    EXPECT_EQ(records[0][0], "my hint");
    EXPECT_EQ(records[0][1], "alice");
    // No field of record 1 may contain the password, in any position.
    for (const auto& field : records[0]) EXPECT_EQ(field.find(kPassword), std::string::npos);
    EXPECT_EQ(seal::ReadSealHeader(records[0]), open.header);
    EXPECT_EQ(open.header.cost, kCheap);
    // A password that differs by one trailing character must not open the header.
    EXPECT_FALSE(seal::Unseal(open.header, "correct horse!"));
    // Each stored account must differ from its plain text, which shows that it was sealed.
    for (std::size_t r = 1; r < records.size(); ++r) EXPECT_NE(records[r], c.accounts[r - 1]);
    EXPECT_EQ(OpenedAccounts(path, kPassword), c.accounts);

    WriteClassic(test::Locked(db_), db_, path, seal::AccountSeal(Rewrapped(open, open.header), kPassword), " new pw ");
    std::vector<Fields> classic = c.accounts;
    classic.insert(classic.begin(), UserRecordFields("alice", "new pw", "my hint"));
    EXPECT_EQ(Stored(path), classic);
    // The only file left in the db folder is "0", so no temp file survived the rewrites.
    EXPECT_EQ(test::DbFileNames(db_), std::vector<std::string>{"0"});
  }
}

// Every refusal comes before anything is written: the file stays byte for
// byte as it was, and no temp file is left.
TEST_F(UserSealing, ARefusalLeavesTheFileAsItWas) {
  std::vector<Fields> twelveTooLong{Account(1)};
  // Account(1) is followed by twelve accounts of 3500 characters each, all over the limit. "long
  // i" sits at record i + 2, and the expected message names accounts up to "long 10" (record 12)
  // and only counts the last two.
  for (int i = 1; i <= 12; ++i) twelveTooLong.push_back(AccountOfLength("long " + std::to_string(i), 3500));
  struct Case {
    const char* what;
    std::vector<Fields> accounts;
    bool sealFirst;
    std::function<void(const std::filesystem::path&, const seal::OpenSeal*)> act;
    int error;
    std::vector<std::string> said;
  };
  // Record numbers in the messages follow MakeClassic: the "Diary" account at index 1 is record 3,
  // and the untitled one at index 3 is record 5, shown as "(no title)". The accounts at records 2
  // and 4 fit and are not named.
  const Case cases[] = {
      {"sealing accounts too long for a sealed record",
       {Account(1), AccountOfLength("Diary", seal::kSealedFieldBytes + 1), Account(3),
        AccountOfLength("", seal::kSealedFieldBytes + 200)},
       false,
       [&](const auto& path, const auto*) { SealUserFile(test::Locked(db_), db_, path, kCheap); },
       kErrInvalidArgument,
       {"\"Diary\" (record 3), (no title) (record 5).", "Nothing was changed."}},
      {"sealing many accounts too long",
       twelveTooLong,
       false,
       [&](const auto& path, const auto*) { SealUserFile(test::Locked(db_), db_, path, kCheap); },
       kErrInvalidArgument,
       {"\"long 10\" (record 12) and 2 more."}},
      {"sealing a sealed file",
       {Account(1)},
       true,
       [&](const auto& path, const auto*) { SealUserFile(test::Locked(db_), db_, path, kCheap); },
       kErrInvalidArgument,
       {"sealed already"}},
      {"writing classic with a blank password",
       {Account(1)},
       true,
       [&](const auto& path, const auto* open) {
         WriteClassic(test::Locked(db_), db_, path, seal::AccountSeal(Rewrapped(*open, open->header), kPassword), "  ");
       },
       kErrInvalidArgument,
       {"needs a password"}},
      {"writing classic under the seal of another file",
       {Account(1)},
       true,
       [&](const auto& path, const auto*) {
         // A fresh seal has its own header, which record 1 of this file does not carry, so the
         // file format is refused.
         WriteClassic(test::Locked(db_), db_, path, seal::AccountSeal(seal::NewSeal("pw", kCheap), "pw"), "pw");
       },
       kErrInvalidFileFormat,
       {"Record 1 of the user file is not the sealed user record"}},
      {"writing a user record under the header of another file",
       {Account(1)},
       true,
       [&](const auto& path, const auto*) {
         WriteSealedUserRecord(test::Locked(db_), db_, path, "alice", "h", seal::NewSeal("pw", kCheap).header);
       },
       kErrInvalidFileFormat,
       {"not the sealed user record"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = MakeClassic(c.accounts);
    std::optional<seal::OpenSeal> open;
    // For the sealFirst cases the snapshot below is of the sealed file, and that is what must
    // survive the refusal.
    if (c.sealFirst) open = SealUserFile(test::Locked(db_), db_, path, kCheap);
    const std::string before = ReadBytes(path);
    try {
      // Only the sealFirst cases dereference the pointer; the others ignore it, so nullptr is
      // passed when nothing was sealed.
      c.act(path, open ? &*open : nullptr);
      ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.error);
      for (const auto& part : c.said) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
    // The file is compared byte for byte with the snapshot taken just before the action.
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(test::DbFileNames(db_), std::vector<std::string>{"0"});
  }
}

// A sealed record that was changed, or moved in from another sealed file,
// does not open: writing the file classic stops at it and writes nothing.
TEST_F(UserSealing, ARecordThatDoesNotOpenStopsWritingClassic) {
  const struct {
    const char* what;
    std::function<Fields(const Fields& stored)> spoil;
  } cases[] = {
      {"a changed character",
       [](const Fields& stored) {
         Fields changed = stored;
         // Field 0 holds sealed text, and one changed character in it must make the record fail to
         // open.
         changed[0] = WithOneCharacterChanged(stored[0]);
         return changed;
       }},
      {"a record of another sealed file",
       [&](const Fields&) {
         const seal::OpenSeal other = seal::NewSeal(kPassword, kCheap);
         // The record is sealed with another file's data key and file value, so its bytes are well
         // formed but belong to a different seal.
         return seal::SealFields(Account(2), seal::AeadKey(other.dataKey), other.header.file);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = MakeClassic({Account(1), Account(2), Account(3)});
    const seal::OpenSeal open = SealUserFile(test::Locked(db_), db_, path, kCheap);
    // The spoiled record replaces record 3, which held Account(2), so writing stops at record 3.
    db_.WriteRecord(test::Locked(db_), c.spoil(db_.ReadRecord(path, 3).fields), path, 3);
    const std::string before = ReadBytes(path);
    try {
      WriteClassic(test::Locked(db_), db_, path, seal::AccountSeal(Rewrapped(open, open.header), kPassword), "pw");
      ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrInvalidFileFormat);
      // The message must be exactly the one for record 3, which names the record that failed.
      EXPECT_EQ(e.what(), seal::UnopenedRecordMessage(3));
    }
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(test::DbFileNames(db_), std::vector<std::string>{"0"});
  }
}

// A new password, raised costs or a new name and hint rewrite record 1
// only: the account records stay byte for byte, and open with the same data
// key under whichever password record 1 now takes.
TEST_F(UserSealing, ChangesOfTheUserRecordLeaveTheAccountsAsTheyAre) {
  // Higher costs than kCheap, so RaiseSealCost has something to raise.
  constexpr seal::Argon2Cost kDearer{2, 128, 1};
  struct Case {
    const char* what;
    std::function<seal::SealHeader(const std::filesystem::path&, seal::OpenSeal&)> change;
    Fields user;  // hint and name
    const char* opens;
    const char* noLongerOpens;
    seal::Argon2Cost cost;
  };
  const Case cases[] = {
      {"a new password",
       [&](const auto& path, seal::OpenSeal& open) {
         // The new password comes with blanks around it, and the case expects "battery staple" to
         // open the seal afterwards.
         return ChangeSealedPassword(test::Locked(db_), db_, path, open, " battery staple ", kCheap).header;
       },
       {"my hint", "alice"},
       "battery staple",
       kPassword,
       kCheap},
      {"a new name and hint",
       [&](const auto& path, seal::OpenSeal& open) {
         WriteSealedUserRecord(test::Locked(db_), db_, path, "alicia", "other hint", open.header);
         return open.header;
       },
       {"other hint", "alicia"},
       kPassword,
       "battery staple",
       kCheap},
      {"costs raised",
       [&](const auto& path, seal::OpenSeal& open) {
         EXPECT_TRUE(RaiseSealCost(test::Locked(db_), db_, path, open, kPassword, kDearer));
         return open.header;
       },
       {"my hint", "alice"},
       kPassword,
       "battery staple",
       kDearer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = MakeClassic({Account(1), Account(2)});
    seal::OpenSeal open = SealUserFile(test::Locked(db_), db_, path, kCheap);
    // Everything after the first kRecordSize bytes is the account records, which no change of
    // record 1 may touch.
    const std::string accountBytes = ReadBytes(path).substr(kRecordSize);
    const seal::SealHeader header = c.change(path, open);

    EXPECT_EQ(ReadBytes(path).substr(kRecordSize), accountBytes);
    const Fields user = db_.ReadRecord(path, 1).fields;
    EXPECT_EQ(user[0], c.user[0]);
    EXPECT_EQ(user[1], c.user[1]);
    EXPECT_EQ(seal::ReadSealHeader(user), header);
    EXPECT_EQ(header.cost, c.cost);
    // For the name and cost cases, "battery staple" was never the password, so this only checks
    // that a wrong password fails.
    EXPECT_FALSE(seal::Unseal(header, c.noLongerOpens));
    EXPECT_EQ(OpenedAccounts(path, c.opens), (std::vector<Fields>{Account(1), Account(2)}));
    // The original data key rewrapped under the new header, together with the password that now
    // holds, must still open record 2 to Account(1), so the data key was kept.
    const seal::AccountSeal changed(Rewrapped(open, header), c.opens);
    EXPECT_EQ(changed.Opened(db_.ReadRecord(path, 2).fields, 2), Account(1));
  }
}

// Costs as high as asked, or higher, are kept: nothing is written.
TEST_F(UserSealing, CostsHighEnoughAreNotRaised) {
  // One asked cost equals the current cost and the other is lower in its second value; neither
  // counts as a raise.
  for (const seal::Argon2Cost asked : {kCheap, seal::Argon2Cost{1, 32, 1}}) {
    const auto path = MakeClassic({Account(1)});
    seal::OpenSeal open = SealUserFile(test::Locked(db_), db_, path, kCheap);
    const seal::SealHeader header = open.header;
    const std::string before = ReadBytes(path);
    // RaiseSealCost returns false when it raises nothing, and the opened header and the file bytes
    // stay as they were.
    EXPECT_FALSE(RaiseSealCost(test::Locked(db_), db_, path, open, kPassword, asked));
    EXPECT_EQ(open.header, header);
    EXPECT_TRUE(ReadBytes(path) == before);
  }
}

}  // namespace
}  // namespace keyloft
