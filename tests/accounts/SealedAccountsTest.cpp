// A sealed user's accounts: written and read through the seal, every damaged
// or foreign record refused by number while the others stay readable.
#include <gtest/gtest.h>

#include <fstream>

#include "accounts/AccountLoad.h"
#include "accounts/AccountSaves.h"
#include "platform/Error.h"
#include "store/seal/SealedFields.h"
#include "tests/accounts/AccountFixture.h"
#include "tests/support/SealedUser.h"

namespace keyloft::test {
namespace {

class SealedAccountsTest : public AccountFixture {
 protected:
  SealedAccountsTest() {
    std::filesystem::remove(UserFile());
    seal::AccountSeal seal = WriteSealedUser(db_, UserFile(), "alice", "secret");
    shown_ = ShownUserFile(UserFile(), UserIdentity::Read(UserFile()), std::move(seal));
  }

  // A fresh list, loaded as a login loads it.
  std::vector<AccountRow> Loaded() {
    AccountList list;
    fakes_.messages.shown.clear();
    EXPECT_TRUE(LoadAccounts(db_, shown_, list, fakes_.services));
    std::vector<AccountRow> rows;
    for (int r = 1; r <= list.Count(); ++r) rows.push_back(list.Row(r));
    return rows;
  }

  AccountSaves saves_{db_, shown_, list_, fakes_.services};
};

TEST_F(SealedAccountsTest, AccountsAreWrittenSealedAndReadBackAsTyped) {
  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(saves_.AppendAccount(Account(i)), SaveOutcome::Saved);
  const AccountRow edited = WithCell(Account(2), Column::Notes, "Caf\u00e9 \u20ac 100");
  ASSERT_EQ(saves_.SaveEdit(2, edited), SaveOutcome::Saved);
  EXPECT_EQ(saves_.ReadForEdit(2), edited);

  EXPECT_EQ(Loaded(), (std::vector<AccountRow>{Account(1), edited, Account(3)}));
  // The store's own reading shows none of the texts.
  for (const AccountRow& stored : FileRows())
    for (int c = 0; c < kColumnCount; ++c) {
      const std::string_view text = stored[static_cast<Column>(c)];
      EXPECT_EQ(text.find("Title"), std::string_view::npos);
      EXPECT_EQ(text.find("example.org"), std::string_view::npos);
    }
}

TEST_F(SealedAccountsTest, EveryChangedByteOfARecordIsRefusedByNumberOrChangesNothing) {
  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(saves_.AppendAccount(Account(i)), SaveOutcome::Saved);
  const Fields account2 = RecordFromRow(Account(2));
  const std::string bytes = ReadBytes(UserFile());

  int refused = 0;
  std::size_t refusedAt = 0;  // one byte whose change is refused
  for (std::size_t at = 2 * kRecordSize; at < 3 * kRecordSize; ++at) {
    SCOPED_TRACE(at);
    std::string changed = bytes.substr(2 * kRecordSize, kRecordSize);
    changed[at - 2 * kRecordSize] = static_cast<char>(~changed[at - 2 * kRecordSize]);
    try {
      EXPECT_EQ(shown_.Seal().Opened(Database::Decipher(changed).fields, 3), account2);
    } catch (const Error& e) {
      ++refused;
      refusedAt = at;
      EXPECT_EQ(e.what(), seal::UnopenedRecordMessage(3));
    }
  }
  // At least the bytes of the short account's message (its first 256
  // characters) and most of the salt; the empty fields behind the message
  // hold nothing.
  EXPECT_GE(refused, 256);

  // The account window lists such a record by number and every other one as it was.
  std::string damaged = bytes;
  damaged[refusedAt] = static_cast<char>(~damaged[refusedAt]);
  {
    // Changed in place, as a file editor would: the file stays the one shown.
    std::fstream file(UserFile(), std::ios::in | std::ios::out | std::ios::binary);
    file.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
  }
  EXPECT_EQ(Loaded(), (std::vector<AccountRow>{
                          Account(1), AccountRow{{"<Damaged account: record 3>", "", "", "", "", ""}}, Account(3)}));
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_EQ(fakes_.messages.shown[0].text.rfind("Error 321: Record 3 of the user file cannot be opened", 0), 0u);
}

TEST_F(SealedAccountsTest, ARecordFromAnotherUsersFileIsRefused) {
  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  ASSERT_EQ(saves_.AppendAccount(Account(1)), SaveOutcome::Saved);
  const auto other = db_.UserFile(1);
  WriteSealedUser(db_, other, "alice", "secret", "", {{"Bank", "me", "1234", "", "", ""}});
  // Bob's record appended to Alice's file, as someone with both files could.
  const std::string bytes = ReadBytes(other);
  {
    std::ofstream file(UserFile(), std::ios::app | std::ios::binary);
    file << bytes.substr(kRecordSize, kRecordSize);
  }
  const auto rows = Loaded();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], Account(1));
  EXPECT_EQ(rows[1][Column::Title], "<Damaged account: record 3>");
}

TEST_F(SealedAccountsTest, AnAccountTooLongToSealIsRefusedBeforeAnythingIsWritten) {
  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  const std::string before = ReadBytes(UserFile());
  // Every field holds its own width; together they exceed a sealed record.
  std::array<std::string, kColumnCount> cells;
  std::array<std::string_view, kColumnCount> views;
  for (std::size_t c = 0; c < cells.size(); ++c) views[c] = cells[c] = std::string(kMaxLength[c], 'x');
  EXPECT_EQ(saves_.AppendAccount(AccountRow(views)), SaveOutcome::Refused);
  EXPECT_NE(fakes_.messages.shown.back().text.find("a sealed account holds " + std::to_string(seal::kSealedFieldBytes)),
            std::string::npos);
  EXPECT_EQ(ReadBytes(UserFile()), before);
  EXPECT_EQ(list_.Count(), 0);
}

}  // namespace
}  // namespace keyloft::test
