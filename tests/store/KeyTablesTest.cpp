/*
 * Checks the key tables behind the cipher: the built-in tables must use only key codes, in even
 * numbers, and must never change, and LoadKeyTables must prefer a key table file in the app folder
 * over them. The loaded tables are process-wide and are read by ActiveKeyTables and by the field
 * cipher, so the fixture restores the built-in tables in TearDown. The tests also check that bad
 * or existing files are refused and that the store refuses to write once the folder's file no
 * longer matches what was loaded. The last test checks that field key codes from 700 on never
 * reach a cipher text.
 */
#include "store/cipher/KeyTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/cipher/CurrentKeys.h"
#include "store/cipher/Encryption.h"
#include "store/database.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// 64-bit FNV-1a over the bytes, with its standard offset basis and prime. A result that differs
// from the recorded value means the built-in table bytes changed.
std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (auto b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

std::string AsString(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(BuiltInKeyTables, UseOnlyTheAlphabetWithEvenFrequencies) {
  const auto bytes = KeyTables::BuiltIn().Bytes();
  ASSERT_EQ(bytes.size(), kKeyTableFileSize);
  std::array<std::size_t, 256> counts{};
  for (auto b : bytes) ++counts[b];
  // If every key code is equally likely, each appears the file size divided by the alphabet size
  // times. The check allows 5 % either way, and no other code may appear at all.
  const double expected = static_cast<double>(kKeyTableFileSize) / kKeyAlphabetSize;
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    if (IsKeyCode(static_cast<std::uint8_t>(c)))
      EXPECT_NEAR(static_cast<double>(counts[static_cast<std::size_t>(c)]), expected, expected * 0.05);
    else
      EXPECT_EQ(counts[static_cast<std::size_t>(c)], 0u);
  }
}

// Every installation must read every other's user files: the built-in tables
// may never change. A change of the generator or its seed fails here.
TEST(BuiltInKeyTables, AreFixedForever) { EXPECT_EQ(Fnv1a(KeyTables::BuiltIn().Bytes()), 0x5536C4E98CA0CCD0ull); }

class KeyTableFile : public testing::Test {
 protected:
  // Loading from a folder that does not exist falls back to the built-in tables, as the next test
  // shows, so a file loaded in one test never ciphers the next.
  void TearDown() override { LoadKeyTables(folder_.path() / "no-such-folder"); }
  std::filesystem::path File() const { return folder_.path() / kKeyTableFileName; }
  TempFolder folder_;
};

TEST_F(KeyTableFile, WithoutAFileTheBuiltInTablesAreUsed) {
  LoadKeyTables(folder_.path());
  EXPECT_EQ(&ActiveKeyTables(), &KeyTables::BuiltIn());
}

TEST_F(KeyTableFile, AFileMadeByTheProgramIsUsedByTheStore) {
  // Random tables written to a new file must have the full table size, and once they are loaded
  // their bytes become the active tables unchanged.
  KeyTables::Random().WriteNewFile(File());
  const std::string fileBytes = ReadBytes(File());
  ASSERT_EQ(fileBytes.size(), kKeyTableFileSize);
  LoadKeyTables(folder_.path());
  ASSERT_EQ(AsString(ActiveKeyTables().Bytes()), fileBytes);

  std::filesystem::create_directories(folder_.path() / "db");
  Database db(folder_.path());
  const auto user = db.UserFile(0);
  db.WriteRecord(test::Locked(db), {"hint", "alice", "secret", "", "", ""}, user, 0);
  EXPECT_EQ(db.ReadRecord(user, 1).Field(3), "secret");
  EXPECT_FALSE(WrittenWithOtherKeyTable(db.CurrentRecord()));

  // The same record read with the built-in tables is garbage: the file's keys
  // were used. Its empty fields show it.
  LoadKeyTables(folder_.path() / "no-such-folder");
  EXPECT_NE(db.ReadRecord(user, 1).Field(3), "secret");
  EXPECT_TRUE(WrittenWithOtherKeyTable(db.CurrentRecord()));
}

// A process writes only while its app folder holds the tables it loaded:
// a key table file made or removed after its start would otherwise leave
// users that no single key table file reads.
TEST_F(KeyTableFile, NoWriteAfterTheAppFoldersKeyTableFileChanged) {
  std::filesystem::create_directories(folder_.path() / "db");
  Database db(folder_.path());
  const auto user = db.UserFile(0);
  LoadKeyTables(folder_.path());
  db.WriteRecord(test::Locked(db), {"hint", "alice", "secret", "", "", ""}, user, 0);
  const std::string before = ReadBytes(user);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a key table file made after the start", [&] { KeyTables::Random().WriteNewFile(File()); }},
      {"the key table file removed after the start",
       [&] {
         KeyTables::Random().WriteNewFile(File());
         LoadKeyTables(folder_.path());
         std::filesystem::remove(File());
       }},
      {"the key table file replaced after the start",
       [&] {
         KeyTables::Random().WriteNewFile(File());
         LoadKeyTables(folder_.path());
         std::filesystem::remove(File());
         KeyTables::Random().WriteNewFile(File());
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    // Each change starts from a folder with no key table file, loaded so that the built-in tables
    // are active. The change then makes the folder differ from what was loaded by adding, removing
    // or replacing the file.
    std::filesystem::remove(File());
    LoadKeyTables(folder_.path());
    c.change();
    const struct {
      const char* what;
      std::function<void()> write;
    } writes[] = {
        {"append",
         [&] {
           db.WriteRecord(test::Locked(db), {"t", "", "", "", "", ""}, user, 2);
         }},
        {"replace",
         [&] {
           db.WriteRecord(test::Locked(db), {"h", "alice", "pw", "", "", ""}, user, 1);
         }},
        {"create",
         [&] {
           db.WriteRecord(test::Locked(db), {"h", "bob", "pw", "", "", ""}, db.UserFile(1), 0);
         }},
        {"delete", [&] { db.DeleteRecord(test::Locked(db), user, 1); }},
    };
    for (const auto& w : writes) {
      SCOPED_TRACE(w.what);
      try {
        w.write();
        // ADD_FAILURE is not fatal, so the checks below still run after a write that went through.
        ADD_FAILURE() << "written";
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrPathFileAccess);
        EXPECT_NE(std::string(e.what()).find("start it again"), std::string::npos) << e.what();
      }
      // A refused write must leave the user file's bytes as they were and must not create the
      // second user file.
      EXPECT_EQ(ReadBytes(user), before);
      EXPECT_FALSE(std::filesystem::exists(db.UserFile(1)));
    }
  }
}

TEST_F(KeyTableFile, BadFilesAreRefusedByName) {
  std::string good = AsString(KeyTables::BuiltIn().Bytes());
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  std::string withSpace = good;
  // A space and a zero byte are not key codes. The error message must name the file and the
  // position of the bad byte.
  withSpace[123456] = ' ';
  std::string withZero = good;
  withZero[kKeyTableFileSize - 1] = '\0';
  const Case cases[] = {
      {"empty", "", "exactly 3900000 bytes"},
      {"one byte short", good.substr(1), "exactly 3900000 bytes"},
      {"one byte long", good + "A", "exactly 3900000 bytes"},
      {"a space", withSpace, "byte 123456"},
      {"a zero code", withZero, "byte 3899999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(), c.bytes);
    try {
      LoadKeyTables(folder_.path());
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrInvalidFileFormat);
      const std::string message = e.what();
      EXPECT_NE(message.find(os::PathText(File())), std::string::npos) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

TEST_F(KeyTableFile, AnExistingFileIsNeverOverwritten) {
  WriteBytes(File(), "keep me");
  EXPECT_THROW(KeyTables::Random().WriteNewFile(File()), Error);
  EXPECT_EQ(ReadBytes(File()), "keep me");
  // The folder still holds only the one file, so no temp or partial file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

// Only field key codes 1 to 699 are read: tables that differ from code 700 on
// give the same cipher texts.
TEST_F(KeyTableFile, FieldKeyCodesFrom700OnNeverChangeACipherText) {
  std::string changed = AsString(KeyTables::BuiltIn().Bytes());
  // Notes keys come first in the table bytes, kKeyCount of them at kNotesKeyLength each, then the
  // field keys. From index 699 of each field key every byte is toggled between 'A' and 'B', so
  // each of those bytes differs from the built-in one.
  const std::size_t fieldKeys = static_cast<std::size_t>(kKeyCount) * kNotesKeyLength;
  for (std::size_t k = 0; k < kKeyCount; ++k)
    for (std::size_t i = 699; i < kFieldKeyLength; ++i) {
      char& c = changed[fieldKeys + k * kFieldKeyLength + i];
      c = c == 'A' ? 'B' : 'A';
    }
  WriteBytes(File(), changed);

  // A fixed salt and key 42 give both runs the same inputs, so only the tables can differ.
  const std::string salt(kSaltLength, 'Q');
  auto encryptAll = [&] {
    SelectNotesKey(42);
    SelectFieldKey(42);
    std::string all;
    for (const auto& p : kFieldParameters) {
      std::string out(static_cast<std::size_t>(p.width), '\0');
      EncryptField("the same text", p.number, salt, p.keyOffset, p.width, out);
      all += out;
    }
    return all;
  };
  // This runs before the file is loaded, under the tables active until then, which TearDown keeps
  // as the built-in ones between tests.
  const std::string builtIn = encryptAll();
  LoadKeyTables(folder_.path());
  EXPECT_EQ(encryptAll(), builtIn);
}

}  // namespace
}  // namespace keyloft
