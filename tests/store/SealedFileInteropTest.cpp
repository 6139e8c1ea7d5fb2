// Sealed user files move between Linux and Windows installations: a file
// sealed on either opens on both, every field as it was typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "store/CodePage.h"
#include "store/database.h"
#include "store/seal/AccountSeal.h"
#include "store/seal/UserSeal.h"
#include "tests/store/SealedFixture.h"
#include "tests/support/TempFolder.h"

namespace keyloft::test {
namespace {

// The files made by write_sealed_fixture, checked in.
const std::filesystem::path kDataFolder = KEYLOFT_SEALED_FIXTURES;

struct OpenedFile {
  Fields userRecord;
  std::optional<seal::Argon2Cost> cost;  // the seal's, when the password opens it
  std::vector<Fields> accounts;          // opened, when the password opens them
};

OpenedFile Open(const std::filesystem::path& file, const std::string& password) {
  const TempFolder app;
  Database db(app.path());
  OpenedFile opened;
  opened.userRecord = db.ReadRecord(file, 1).fields;
  const auto header = seal::ReadSealHeader(opened.userRecord);
  if (!header) throw Error(kErrInvalidFileFormat, "not a sealed user file");
  auto open = seal::Unseal(*header, password);
  if (!open) return opened;
  opened.cost = open->header.cost;
  const seal::AccountSeal accounts(std::move(*open), password);
  const auto records = static_cast<std::int32_t>(std::filesystem::file_size(file) / kRecordSize);
  for (std::int32_t r = 2; r <= records; ++r)
    opened.accounts.push_back(accounts.Opened(db.ReadRecord(file, r).fields, r));
  return opened;
}

class SealedFileInterop : public testing::TestWithParam<const char*> {
 protected:
  std::filesystem::path File() const { return kDataFolder / GetParam(); }
};

TEST_P(SealedFileInterop, ThePasswordOpensEveryField) {
  const OpenedFile opened = Open(File(), SealedFixture::kPassword);
  EXPECT_EQ(opened.userRecord[0], SealedFixture::kHint);
  EXPECT_EQ(opened.userRecord[1], SealedFixture::kUserName);
  EXPECT_EQ(opened.cost, SealedFixture::kCost);
  const std::vector<Fields> expected = SealedFixture::Accounts();
  ASSERT_EQ(opened.accounts.size(), expected.size());
  for (std::size_t a = 0; a < expected.size(); ++a)
    for (std::size_t f = 0; f < kFieldCount; ++f)
      EXPECT_EQ(opened.accounts[a][f], expected[a][f]) << "account " << a + 1 << ", field " << f + 1;
}

// The password is derived from as UTF-8 on every platform: its Windows-1252
// bytes, which a program might pass on Windows, open nothing.
TEST_P(SealedFileInterop, NoOtherPasswordOpensIt) {
  const std::string password = SealedFixture::kPassword;
  for (const std::string& wrong :
       {std::string(), std::string("wrong"), password + " ", password.substr(1), ToCp1252(password)}) {
    const OpenedFile opened = Open(File(), wrong);
    EXPECT_FALSE(opened.cost) << wrong;
    EXPECT_TRUE(opened.accounts.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SealedFileInterop, testing::Values("sealed-user-linux", "sealed-user-windows"));

// A file written here and now opens too: the fixture writer keeps working on
// both platforms.
TEST(SealedFileInteropWriter, AFreshFixtureOpens) {
  const TempFolder folder;
  const std::filesystem::path file = folder.path() / "fresh";
  WriteSealedFixture(file);
  const OpenedFile opened = Open(file, SealedFixture::kPassword);
  EXPECT_EQ(opened.cost, SealedFixture::kCost);
  EXPECT_EQ(opened.accounts, SealedFixture::Accounts());
}

}  // namespace
}  // namespace keyloft::test
