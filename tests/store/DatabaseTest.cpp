#include "store/database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/cipher/KeyTables.h"
#include "tests/store/SlowCipher.h"
#include "tests/support/ErrorNumber.h"
#include "tests/support/Locked.h"
#include "tests/support/StoreReads.h"
#include "tests/support/TempFolder.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif

namespace keyloft {
namespace {

using test::ErrorNumber;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

Fields Account(int i) {
  const std::string n = std::to_string(i);
  return {"title " + n, "user " + n, "pass " + n, "site" + n + ".example", "mail" + n + "@example.org", "notes " + n};
}

class Store : public testing::Test {
 protected:
  Store() : db_(folder_.path()) { std::filesystem::create_directories(db_.DbFolder()); }

  // A user file with a user record and `accounts` account records.
  std::filesystem::path MakeUser(int number, int accounts) {
    const auto path = db_.UserFile(number);
    db_.WriteRecord(test::Locked(db_), {"hint", "user", "password", "", "", ""}, path, 0);
    for (int i = 1; i <= accounts; ++i) db_.WriteRecord(test::Locked(db_), Account(i), path, i + 1);
    return path;
  }

  // The names in the `db` folder but the lock file's, sorted.
  std::vector<std::string> DbNames() const { return test::DbFileNames(db_); }

  TempFolder folder_;
  Database db_;
};

// A record built by the slow cipher, independently of the store's own code,
// reads back through the store.
TEST_F(Store, ReadsARecordBuiltByHand) {
  std::string salt;
  for (int i = 0; i < 100; ++i) salt += static_cast<char>(i < 6 ? 250 : 40 + i);  // key index 1500 - 999 = 501
  const std::string record = test::Enciphered(
      salt, {"The title", "me@home", "s3cr\xE9t", "https://example.org", "me@example.org", "line one\r\nline two"});
  const auto path = db_.UserFile(0);
  WriteBytes(path, std::string(3800, 'x') + record);

  const Record& read = db_.ReadRecord(path, 2);
  EXPECT_EQ(std::string(read.salt.begin(), read.salt.end()), salt);
  EXPECT_EQ(read.Field(1), "The title");
  EXPECT_EQ(read.Field(2), "me@home");
  EXPECT_EQ(read.Field(3), "s3cr\xC3\xA9t");
  EXPECT_EQ(read.Field(4), "https://example.org");
  EXPECT_EQ(read.Field(5), "me@example.org");
  EXPECT_EQ(read.Field(6), "line one\r\nline two");
  EXPECT_EQ(&db_.CurrentRecord(), &read);
}

TEST_F(Store, KeyIndexFoldsTheSaltSumInto1To999) {
  struct Case {
    int sum, index;
  };
  for (const auto& c : {Case{6, 6}, Case{999, 999}, Case{1000, 1}, Case{1530, 531}}) {
    std::string salt(100, 'A');
    const int each = c.sum / 6;
    for (int i = 0; i < 6; ++i) salt[static_cast<std::size_t>(i)] = static_cast<char>(i == 0 ? c.sum - 5 * each : each);
    EXPECT_EQ(KeyIndex(salt), c.index) << c.sum;
  }
}

TEST_F(Store, UserRecordAloneHasEmptyAccountFields) {
  const auto path = MakeUser(0, 0);
  EXPECT_EQ(std::filesystem::file_size(path), 3800u);
  const Record& r = db_.ReadRecord(path, 1);
  EXPECT_EQ(r.fields, (Fields{"hint", "user", "password", "", "", ""}));
  EXPECT_EQ(r.salt.size(), 100u);
  for (char c : r.salt) EXPECT_TRUE(IsKeyCode(static_cast<std::uint8_t>(c)));
}

TEST_F(Store, TextsAreTrimmedAndCutToTheirWidth) {
  const auto path = db_.UserFile(0);
  const std::string longName(120, 'n');
  db_.WriteRecord(test::Locked(db_), {"  padded hint  ", longName, " inner  space ", "", "", std::string(3001, 'z')},
                  path, 0);
  const Record& r = db_.ReadRecord(path, 1);
  EXPECT_EQ(r.Field(1), "padded hint");
  EXPECT_EQ(r.Field(2), std::string(100, 'n'));
  EXPECT_EQ(r.Field(3), "inner  space");
  EXPECT_EQ(r.Field(6), std::string(3000, 'z'));
}

// A replaced record and record 1 get fresh salts, so that record 1 tells
// every version of the file apart; the other records keep their bytes.
TEST_F(Store, EveryWriteGetsAFreshSalt) {
  const auto path = MakeUser(0, 2);
  const Fields user = db_.ReadRecord(path, 1).fields;
  const std::string before = ReadBytes(path);
  db_.WriteRecord(test::Locked(db_), Account(1), path, 2);
  const std::string after = ReadBytes(path);
  EXPECT_NE(before.substr(0, 3800), after.substr(0, 3800));
  EXPECT_NE(before.substr(3800, 3800), after.substr(3800, 3800));
  EXPECT_EQ(before.substr(7600), after.substr(7600));
  EXPECT_EQ(db_.ReadRecord(path, 1).fields, user);
  EXPECT_EQ(db_.ReadRecord(path, 2).fields, Account(1));
}

TEST_F(Store, RewritingTheUserRecordLeavesAccountsReadable) {
  const auto path = MakeUser(0, 3);
  db_.WriteRecord(test::Locked(db_), {"new hint", "new name", "new password", "", "", ""}, path, 1);
  EXPECT_EQ(db_.ReadRecord(path, 1).Field(2), "new name");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(db_.ReadRecord(path, i + 1).fields, Account(i));
}

TEST_F(Store, ReadRecordsReadsARangeAsSingleReadsWould) {
  const auto path = MakeUser(0, 300);  // more than one chunk
  const auto records = test::ReadRecords(db_, path, 2, 301);
  ASSERT_EQ(records.size(), 300u);
  for (int i = 1; i <= 300; ++i) EXPECT_EQ(records[static_cast<std::size_t>(i - 1)].fields, Account(i));
  EXPECT_EQ(db_.CurrentRecord().fields, Account(300));
}

TEST_F(Store, BadReadsAndWritesAreErrorsThatChangeNothing) {
  const auto path = MakeUser(0, 1);
  const auto partial = db_.UserFile(1);
  WriteBytes(partial, ReadBytes(path) + std::string(100, 'p'));
  const std::string original = ReadBytes(path);

  struct Case {
    const char* what;
    std::function<void()> action;
    int number;
  };
  const Case cases[] = {
      {"read a missing file", [&] { db_.ReadRecord(db_.UserFile(7), 1); }, kErrFileNotFound},
      {"read past the end", [&] { db_.ReadRecord(path, 3); }, kErrPastEndOfFile},
      {"read a partial record", [&] { db_.ReadRecord(partial, 3); }, kErrPastEndOfFile},
      {"read record 0", [&] { db_.ReadRecord(path, 0); }, kErrBadRecordNumber},
      {"create over an existing user", [&] { db_.WriteRecord(test::Locked(db_), Account(9), path, 0); },
       kErrFileExists},
      {"write two past the end", [&] { db_.WriteRecord(test::Locked(db_), Account(9), path, 4); }, kErrBadRecordNumber},
      {"write a negative record", [&] { db_.WriteRecord(test::Locked(db_), Account(9), path, -1); },
       kErrBadRecordNumber},
      {"write record 2 of a new file", [&] { db_.WriteRecord(test::Locked(db_), Account(9), db_.UserFile(8), 2); },
       kErrBadRecordNumber},
      {"write an unstorable character",
       [&] {
         db_.WriteRecord(test::Locked(db_), {"t", "\xE4\xB8\xAD", "", "", "", ""}, path, 2);
       },
       kErrInvalidArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorNumber(c.action), c.number);
    EXPECT_EQ(ReadBytes(path), original);
  }
  EXPECT_FALSE(std::filesystem::exists(db_.UserFile(8)));
}

// The account numbers 1 to n without `left`.
std::vector<int> AccountsWithout(int n, int left) {
  std::vector<int> kept;
  for (int i = 1; i <= n; ++i)
    if (i != left) kept.push_back(i);
  return kept;
}

TEST_F(Store, DeleteRecordKeepsTheOthersInOrder) {
  struct Case {
    int records, deleted;
    std::vector<int> kept;  // account numbers left, in order
  };
  const Case cases[] = {
      {5, 2, {2, 3, 4}},     // record 2 of 5: the former records 3, 4, 5
      {5, 5, {1, 2, 3}},     // the last record
      {5, 9, {1, 2, 3, 4}},  // outside the file: nothing removed
      {2, 2, {}},
      // Files of several chunks, which are read, ciphered and written on two
      // threads: a record in the third chunk, and the last of a full chunk.
      {300, 140, AccountsWithout(299, 139)},
      {256, 256, AccountsWithout(255, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, delete " << c.deleted);
    const auto path = MakeUser(0, c.records - 1);
    db_.DeleteRecord(test::Locked(db_), path, c.deleted);
    EXPECT_EQ(std::filesystem::file_size(path), 3800u * (c.kept.size() + 1));
    EXPECT_EQ(db_.ReadRecord(path, 1).Field(2), "user");
    for (std::size_t i = 0; i < c.kept.size(); ++i)
      EXPECT_EQ(db_.ReadRecord(path, static_cast<std::int32_t>(i + 2)).fields, Account(c.kept[i]));
    EXPECT_EQ(DbNames(), std::vector<std::string>{"0"});
    std::filesystem::remove(path);
  }
}

// Every record passes through the change in order, and comes back as the
// change gave it, under a fresh salt; over several chunks.
TEST_F(Store, RewriteRecordsWritesWhatTheChangeGives) {
  const auto path = MakeUser(0, 39);
  const auto oldSalt = db_.ReadRecord(path, 1).salt;
  std::vector<std::int32_t> seen;
  db_.RewriteRecords(test::Locked(db_), path, [&](std::int32_t r, Fields&& fields) {
    seen.push_back(r);
    if (r > 1) fields = Account(100 + r);
    fields[0] += " changed";
    return std::move(fields);
  });
  std::vector<std::int32_t> expected(40);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(db_.ReadRecord(path, 1).fields, (Fields{"hint changed", "user", "password", "", "", ""}));
  EXPECT_NE(db_.CurrentRecord().salt, oldSalt);
  for (std::int32_t r = 2; r <= 40; ++r) {
    Fields expectedFields = Account(100 + r);
    expectedFields[0] += " changed";
    EXPECT_EQ(db_.ReadRecord(path, r).fields, expectedFields) << r;
  }
  EXPECT_EQ(DbNames(), std::vector<std::string>{"0"});
}

// A change that fails, or gives a text the file cannot hold, in any record
// leaves the file as it was, with no temp file.
TEST_F(Store, AFailedRewriteOfRecordsLeavesTheFileAsItWas) {
  const auto path = MakeUser(0, 39);
  const std::string original = ReadBytes(path);
  const struct {
    const char* what;
    std::int32_t at;
    bool throws;
  } cases[] = {{"a change that throws in the second chunk", 35, true},
               {"an unstorable character in the last record", 40, false},
               {"an unstorable character in record 1", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int number = ErrorNumber([&] {
      db_.RewriteRecords(test::Locked(db_), path, [&](std::int32_t r, Fields&& fields) {
        if (r == c.at && c.throws) throw Error(kErrInvalidFileFormat, "record does not open");
        if (r == c.at) fields[5] = "\u2192";
        return std::move(fields);
      });
    });
    EXPECT_EQ(number, c.throws ? kErrInvalidFileFormat : kErrInvalidArgument);
    EXPECT_TRUE(ReadBytes(path) == original);
    EXPECT_EQ(DbNames(), std::vector<std::string>{"0"});
  }
}

// A temp file of another operation, in this process or another, is never
// touched, whatever its name.
TEST_F(Store, AnotherOperationsTempFileIsLeftAlone) {
  const auto path = MakeUser(0, 2);
  const auto other = db_.DbFolder() / "0.tmp-0123456789abcdef";
  WriteBytes(other, "being written by another process");
  db_.DeleteRecord(test::Locked(db_), path, 2);
  db_.WriteRecord(test::Locked(db_), Account(7), path, 2);
  db_.WriteRecord(test::Locked(db_), Account(8), path, 3);
  EXPECT_EQ(ReadBytes(other), "being written by another process");
  EXPECT_EQ(DbNames(), (std::vector<std::string>{"0", "0.tmp-0123456789abcdef"}));
  EXPECT_EQ(db_.ReadRecord(path, 3).fields, Account(8));
}

// Windows has no file size limit per process to stand in for a full disk.
#ifndef _WIN32
// A write that fails half-way (here at a file size limit, as on a full disk)
// leaves every file as it was: no partial record, no new user file, no temp
// file.
TEST_F(Store, FailedWritesLeaveEveryFileAsItWas) {
  const auto path = MakeUser(0, 3);  // 15200 bytes
  const std::string original = ReadBytes(path);
  struct Case {
    const char* what;
    std::function<void()> action;
    rlim_t limit;
  };
  const Case cases[] = {
      {"append", [&] { db_.WriteRecord(test::Locked(db_), Account(9), path, 5); }, 15200 + 2120},
      {"replace", [&] { db_.WriteRecord(test::Locked(db_), Account(9), path, 2); }, 10000},
      {"delete a record", [&] { db_.DeleteRecord(test::Locked(db_), path, 2); }, 5000},
      {"create", [&] { db_.WriteRecord(test::Locked(db_), Account(9), db_.UserFile(1), 0); }, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int number = 0;
    {
      test::FileSizeLimit limit(c.limit);
      number = ErrorNumber(c.action);
    }
    EXPECT_EQ(number, kErrDiskFull);
    EXPECT_TRUE(ReadBytes(path) == original) << std::filesystem::file_size(path) << " bytes";
    EXPECT_EQ(DbNames(), std::vector<std::string>{"0"});
  }
}

// A rewrite of a file of several chunks reads and writes them on another
// thread while it ciphers: a write that fails in any chunk is still reported
// and leaves the file as it was, with no temp file.
TEST_F(Store, AFailedRewriteOfManyChunksLeavesTheFileAsItWas) {
  const auto path = MakeUser(0, 299);  // 1,140,000 bytes, five chunks
  const std::string original = ReadBytes(path);
  for (const rlim_t limit : {rlim_t{100'000}, rlim_t{600'000}, rlim_t{1'100'000}}) {
    for (const bool deleting : {true, false}) {
      SCOPED_TRACE(testing::Message() << (deleting ? "delete" : "replace") << " at a limit of " << limit);
      int number = 0;
      {
        test::FileSizeLimit fileSizeLimit(limit);
        number = ErrorNumber([&] {
          deleting ? db_.DeleteRecord(test::Locked(db_), path, 2)
                   : db_.WriteRecord(test::Locked(db_), Account(9), path, 200);
        });
      }
      EXPECT_EQ(number, kErrDiskFull);
      EXPECT_TRUE(ReadBytes(path) == original);
      EXPECT_EQ(DbNames(), std::vector<std::string>{"0"});
    }
  }
}
#endif

// An append cut off by a killed process leaves part of a record behind the
// last whole one. It never is a record: the next write drops it, and so does
// CutPartialRecord, which leaves a file of less than one record alone.
TEST_F(Store, APartialRecordAtTheEndIsNeverARecord) {
  const auto path = MakeUser(0, 1);
  const std::string whole = ReadBytes(path);
  const std::string cutOff(2120, 'p');
  struct Case {
    const char* what;
    std::function<void()> action;
    std::size_t records;
  };
  const Case cases[] = {
      {"append", [&] { db_.WriteRecord(test::Locked(db_), Account(2), path, 3); }, 3},
      {"replace", [&] { db_.WriteRecord(test::Locked(db_), Account(1), path, 2); }, 2},
      {"delete a record", [&] { db_.DeleteRecord(test::Locked(db_), path, 3); }, 2},
      {"cut", [&] { Database::CutPartialRecord(test::Locked(db_), path); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, whole + cutOff);
    c.action();
    EXPECT_EQ(std::filesystem::file_size(path), c.records * kRecordSize);
    EXPECT_EQ(db_.ReadRecord(path, 2).fields, Account(1));
  }
  WriteBytes(path, "short");
  Database::CutPartialRecord(test::Locked(db_), path);
  EXPECT_EQ(ReadBytes(path), "short");
}

TEST_F(Store, OnlyFilesOfWholeRecordsWithASaltAreRecordFiles) {
  const auto path = MakeUser(0, 1);
  const std::string good = ReadBytes(path);
  std::string spaceInSalt = good;
  spaceInSalt[5] = ' ';
  std::string zero = good;
  zero[2000] = '\0';
  std::string text;
  while (text.size() < 2 * kRecordSize) text += "A line of text, as a stray file holds.\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool isRecordFile;
  };
  const Case cases[] = {
      {"a user file", good, true},
      {"one with part of a record more", good + "x", true},
      {"less than a record", good.substr(0, kRecordSize - 1), false},
      {"empty", "", false},
      {"text", text, false},
      {"a space in the salt", spaceInSalt, false},
      {"a zero byte in a field", zero, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    EXPECT_EQ(Database::IsRecordFile(path), c.isRecordFile);
  }
  EXPECT_FALSE(Database::IsRecordFile(db_.UserFile(5)));
}

TEST_F(Store, DeleteUserFileRenumbersTheLaterUsers) {
  for (int i = 0; i < 4; ++i)
    db_.WriteRecord(test::Locked(db_), {"", "user " + std::to_string(i), "pw", "", "", ""}, db_.UserFile(i), 0);
  db_.DeleteUserFile(test::Locked(db_), db_.UserFile(1), 1, 4);
  const char* names[] = {"user 0", "user 2", "user 3"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(db_.ReadRecord(db_.UserFile(i), 1).Field(2), names[i]);
  EXPECT_FALSE(std::filesystem::exists(db_.UserFile(3)));

  db_.DeleteUserFile(test::Locked(db_), db_.UserFile(2), 2, 3);  // the last user: nothing renamed
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(1), 1).Field(2), "user 2");
  db_.DeleteUserFile(test::Locked(db_), db_.UserFile(1), 1, 2);
  db_.DeleteUserFile(test::Locked(db_), db_.UserFile(0), 0, 1);
  EXPECT_TRUE(DbNames().empty());
}

TEST_F(Store, FailedRenameLosesNoUserFileAndSaysWhich) {
  for (int i : {0, 1, 3})
    db_.WriteRecord(test::Locked(db_), {"", "user " + std::to_string(i), "pw", "", "", ""}, db_.UserFile(i), 0);
  try {
    db_.DeleteUserFile(test::Locked(db_), db_.UserFile(0), 0, 4);  // file 2 is missing
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(os::PathText(db_.UserFile(2))), std::string::npos) << message;
  }
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(0), 1).Field(2), "user 1");
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(3), 1).Field(2), "user 3");
}

TEST_F(Store, RenamingNeverOverwritesAnExistingUser) {
  for (int i : {0, 1, 2})
    db_.WriteRecord(test::Locked(db_), {"", "user " + std::to_string(i), "pw", "", "", ""}, db_.UserFile(i), 0);
  EXPECT_EQ(ErrorNumber([&] { db_.DeleteUserFile(test::Locked(db_), db_.UserFile(2), 0, 3); }), kErrFileExists);
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(0), 1).Field(2), "user 0");
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(1), 1).Field(2), "user 1");
}

TEST_F(Store, IdFileHoldsFourLittleEndianBytes) {
  struct Case {
    std::int32_t user;
    std::string bytes;
  };
  const Case cases[] = {{3, std::string("\x03\x00\x00\x00", 4)},
                        {1000, std::string("\xE8\x03\x00\x00", 4)},
                        {-2, std::string("\xFE\xFF\xFF\xFF", 4)}};
  for (const auto& c : cases) {
    db_.SaveLastUser(test::Locked(db_), c.user);
    EXPECT_EQ(ReadBytes(db_.IdFile()), c.bytes);
    EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), c.user);
  }
}

TEST_F(Store, MissingIdFileIsCreatedEmptyAndReadsAsZero) {
  EXPECT_EQ(db_.LoadLastUser(test::Locked(db_)), 0);
  EXPECT_TRUE(std::filesystem::exists(db_.IdFile()));
  EXPECT_EQ(std::filesystem::file_size(db_.IdFile()), 0u);
}

}  // namespace
}  // namespace keyloft
