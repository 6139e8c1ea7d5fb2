#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountList.h"
#include "login/UserIdentity.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/Locked.h"
#include "tests/support/StoreReads.h"
#include "tests/support/TempFolder.h"

namespace keyloft::test {

// A temporary app folder holding user 0 with `accounts` account records,
// each with distinct texts in all six fields, scripted desktop services, and
// the user file as an account window that has just logged in shows it.
class AccountFixture : public testing::Test {
 protected:
  AccountFixture() : db_(app_.path()) {
    std::filesystem::create_directories(db_.DbFolder());
    db_.WriteRecord(test::Locked(db_), {"hint", "alice", "secret", "", "", ""}, UserFile(), 0);
    LogIn();
  }

  // Knows the user file by its record 1 as it is now, as a login does.
  void LogIn() { shown_ = ShownUserFile(UserFile(), UserIdentity::Read(UserFile())); }

  std::filesystem::path UserFile() const { return db_.UserFile(0); }

  // The texts of account i in list column order.
  static AccountRow Account(int i) {
    const std::string n = std::to_string(i);
    return AccountRow{{"Title " + n, "user" + n, "pw" + n, "mail" + n + "@example.org", "www.site" + n + ".example.org",
                       "note " + n}};
  }

  // `row` with the text of one column replaced.
  static AccountRow WithCell(const AccountRow& row, Column column, std::string_view text) {
    std::array<std::string_view, kColumnCount> cells;
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = row[static_cast<Column>(c)];
    cells[static_cast<std::size_t>(column)] = text;
    return AccountRow(cells);
  }

  // Written in record order: field 4 the website, field 5 the e-mail address.
  void WriteAccounts(int count) {
    for (int i = 1; i <= count; ++i) {
      const AccountRow a = Account(i);
      db_.WriteRecord(
          test::Locked(db_),
          {std::string(a[Column::Title]), std::string(a[Column::UserName]), std::string(a[Column::Password]),
           std::string(a[Column::Website]), std::string(a[Column::Email]), std::string(a[Column::Notes])},
          UserFile(), i + 1);
    }
  }

  // The account records (2 and on) as the file holds them, in list order.
  std::vector<AccountRow> FileRows() {
    const auto n = static_cast<std::int32_t>(std::filesystem::file_size(UserFile()) / kRecordSize);
    std::vector<AccountRow> rows;
    if (n < 2) return rows;
    for (const Record& r : ReadRecords(db_, UserFile(), 2, n))
      rows.push_back(AccountRow{{r.Field(1), r.Field(2), r.Field(3), r.Field(5), r.Field(4), r.Field(6)}});
    return rows;
  }

  std::vector<AccountRow> ListRows() const {
    std::vector<AccountRow> rows;
    for (int r = 1; r <= list_.Count(); ++r) rows.push_back(list_.Row(r));
    return rows;
  }

  TempFolder app_;
  Database db_;
  ShownUserFile shown_{UserFile(), {}};
  FakeServices fakes_;
  AccountList list_;
};

}  // namespace keyloft::test
