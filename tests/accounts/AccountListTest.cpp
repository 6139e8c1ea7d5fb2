// The account list as the window mirrors it: the load, the row-command state,
// the double-click gate and the layout rule.
#include <gtest/gtest.h>

#include <chrono>

#include "accounts/AccountList.h"
#include "accounts/AccountLoad.h"
#include "accounts/DoubleClickGate.h"
#include "accounts/LayoutRule.h"
#include "store/cipher/RecordCodec.h"
#include "tests/accounts/AccountFixture.h"

namespace keyloft::test {
namespace {

using namespace std::chrono_literals;

// Runs each load test on a fresh fixture with 0, 1 and 5 accounts, the values listed below; 0
// loads a file that holds only record 1.
class AccountLoadTest : public AccountFixture, public testing::WithParamInterface<int> {};

TEST_P(AccountLoadTest, ListsEveryAccountRecordInOrderAndEnablesTheRowCommandsWhenThereAreAny) {
  const int accounts = GetParam();
  WriteAccounts(accounts);

  // The file is intact here, so the load must succeed and show no message.
  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));

  std::vector<AccountRow> expected;
  for (int i = 1; i <= accounts; ++i) expected.push_back(Account(i));
  EXPECT_EQ(ListRows(), expected);  // e-mail and website land in their own columns
  // The row commands follow whether the load added any rows; with none, the selected row is not
  // checked.
  EXPECT_EQ(list_.RowCommandsEnabled(), accounts > 0);
  if (accounts > 0) {
    EXPECT_EQ(list_.SelectedRow(), 1);
  }
  EXPECT_TRUE(fakes_.messages.shown.empty());
  // One show per load, and a depth back at 0, prove that the load's wait cursor was shown once and
  // hidden again.
  EXPECT_EQ(fakes_.waitCursor.shows, 1);
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Accounts, AccountLoadTest, testing::Values(0, 1, 5));

// The cases take a record as 3800 bytes, so half a record is 1900 bytes; for example, 3800*2+1901
// bytes is just over 2.5 records and rounds to 3, and 3800*3-1 is just under 3 and rounds to 3.
TEST(RoundedRecordCount, RoundsTheLengthToTheNearestRecordAndAHalfToEven) {
  const struct {
    std::int64_t bytes;
    std::int32_t records;
  } cases[] = {
      {0, 0},
      {3800, 1},
      {3800 * 2 + 1899, 2},
      {3800 * 2 + 1900, 2},  // 2.5: down to the even 2
      {3800 * 3 + 1900, 4},  // 3.5: up to the even 4
      {3800 * 2 + 1901, 3},
      {3800 * 3 - 1, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundedRecordCount(c.bytes), c.records) << c.bytes << " bytes";
}

// Grows the user file by raw bytes after its last whole record, so its length is no longer a whole
// number of records.
class PartialRecordTest : public AccountFixture {
 protected:
  void AppendBytes(std::size_t n) {
    // Reads the whole file and writes it back longer, so the 'x' bytes land at its end.
    std::string bytes = ReadBytes(UserFile());
    bytes.append(n, 'x');
    WriteBytes(UserFile(), bytes);
  }
};

// Three records plus half a record is 3.5, which rounds to 4. The load expects a fourth record,
// finds only 1900 bytes of it, reports that, and lists only the two whole accounts.
TEST_F(PartialRecordTest, APartialRecordThatRoundsUpIsReportedAndLeftOut) {
  WriteAccounts(2);              // three records in all
  AppendBytes(kRecordSize / 2);  // 3.5 rounds to 4

  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));

  EXPECT_EQ(ListRows(), (std::vector<AccountRow>{AccountFixture::Account(1), AccountFixture::Account(2)}));
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_NE(fakes_.messages.shown[0].text.find("incomplete record of 1900 bytes"), std::string::npos);
}

// One account plus half a record is 2.5 records, which rounds to the even 2. The load sees exactly
// the records it has and says nothing about the extra bytes.
TEST_F(PartialRecordTest, APartialRecordThatRoundsDownIsDroppedSilently) {
  WriteAccounts(1);
  AppendBytes(kRecordSize / 2);  // 2.5 rounds to 2

  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));

  EXPECT_EQ(ListRows(), std::vector<AccountRow>{Account(1)});
  EXPECT_TRUE(fakes_.messages.shown.empty());
}

// Removing the file after the fixture's login makes it differ from what the login knew. The load
// gives up with the changed-elsewhere message and still hides its wait cursor.
TEST_F(AccountFixture, AFileGoneSinceTheLoginIsReportedAndTheListStaysEmpty) {
  std::filesystem::remove(UserFile());

  EXPECT_FALSE(LoadAccounts(db_, shown_, list_, fakes_.services));

  EXPECT_EQ(list_.Count(), 0);
  EXPECT_FALSE(list_.RowCommandsEnabled());
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_EQ(fakes_.messages.shown[0].text, kChangedElsewhereMessage);
  EXPECT_EQ(fakes_.waitCursor.depth, 0);
}

// After a delete the window turns the row commands off; a click on a row turns them back on and
// selects that row.
TEST_F(AccountFixture, AClickSelectsTheRowAndEnablesTheRowCommandsAfterADelete) {
  WriteAccounts(3);
  ASSERT_TRUE(LoadAccounts(db_, shown_, list_, fakes_.services));
  list_.Remove(2);
  list_.SetRowCommandsEnabled(false);

  list_.ItemClick(2);

  EXPECT_EQ(list_.SelectedRow(), 2);
  EXPECT_TRUE(list_.RowCommandsEnabled());
  // Removing row 2 moved the later rows up by one, so row 2 now holds account 3.
  EXPECT_EQ(list_.Row(2), Account(3));
}

// Whichever command appends (the load, New Account, a CSV import), the first
// rows of an empty list enable the row commands and select row 1; rows added
// behind others leave the selection where the user put it.
TEST_F(AccountFixture, OnlyTheFirstRowsOfAnEmptyListSelectRowOneAndEnableTheRowCommands) {
  // An empty append leaves the list empty, so no row is selected (0) and the commands stay off.
  list_.Append(std::vector<AccountRow>{});
  EXPECT_FALSE(list_.RowCommandsEnabled());
  EXPECT_EQ(list_.SelectedRow(), 0);

  list_.Append(std::vector<AccountRow>{Account(1), Account(2)});
  EXPECT_TRUE(list_.RowCommandsEnabled());
  EXPECT_EQ(list_.SelectedRow(), 1);

  // The user's pick on row 2 survives a later append; it does not go back to row 1.
  list_.ItemClick(2);
  list_.Append(Account(3));
  EXPECT_EQ(list_.SelectedRow(), 2);
  EXPECT_EQ(list_.Count(), 3);
}

// A double-click opens only if it comes less than 250 ms after the last item click; exactly 250 ms
// is too late.
TEST(DoubleClickGate, OpensOnlyWithin250MillisecondsOfAnItemClick) {
  const auto t0 = DoubleClickGate::Clock::now();
  DoubleClickGate gate;
  // A fresh gate has seen no click, so even a double-click at t0 opens nothing.
  EXPECT_FALSE(gate.DBLClick(t0)) << "cleared when the window loads";

  gate.ItemClicked(t0);
  const struct {
    std::chrono::milliseconds after;
    bool opens;
  } cases[] = {{0ms, true}, {120ms, true}, {249ms, true}, {250ms, false}, {2s, false}};
  for (const auto& c : cases) EXPECT_EQ(gate.DBLClick(t0 + c.after), c.opens) << c.after.count() << " ms";

  gate.ItemClicked(t0 + 1s);  // a later click starts the 250 ms anew
  EXPECT_TRUE(gate.DBLClick(t0 + 1s + 200ms));
}

// The list sits 45 down and takes the window less 5 in width and 50 in height, so 560 by 373 gives
// 555 by 323. A window of 5 by 50 gives a size of zero, and anything narrower or shorter gives no
// geometry.
TEST(LayoutRule, PutsTheListBelowTheToolbarAndSkipsSizesTooSmall) {
  EXPECT_EQ(LayoutRule(560, 373), (ListGeometry{0, 45, 555, 323}));
  EXPECT_EQ(LayoutRule(5, 50), (ListGeometry{0, 45, 0, 0}));
  EXPECT_EQ(LayoutRule(4, 300), std::nullopt);
  EXPECT_EQ(LayoutRule(300, 49), std::nullopt);
  EXPECT_EQ(LayoutRule(0, 0), std::nullopt);  // minimized
}

}  // namespace
}  // namespace keyloft::test
