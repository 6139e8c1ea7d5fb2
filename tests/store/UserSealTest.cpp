#include "store/seal/UserSeal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/CodePage.h"
#include "store/cipher/KeyTables.h"
#include "store/database.h"
#include "tests/support/ErrorNumber.h"
#include "tests/support/Locked.h"
#include "tests/support/OtherKeyTables.h"
#include "tests/support/TempFolder.h"

namespace keyloft::seal {
namespace {

// Cheap costs keep the tests quick; the derivation itself is pinned by its
// published vectors.
constexpr Argon2Cost kCheap{1, 256, 1};

std::vector<std::uint8_t> Bytes(const SecretBytes& key) { return {key.bytes().begin(), key.bytes().end()}; }

TEST(UserSeal, OnlyThePasswordOpensTheDataKeyAndARewrapKeepsIt) {
  const OpenSeal made = NewSeal("correct horse", kCheap);
  const auto opened = Unseal(made.header, "correct horse");
  ASSERT_TRUE(opened);
  EXPECT_EQ(Bytes(opened->dataKey), Bytes(made.dataKey));
  for (const char* wrong : {"", "correct horse ", "Correct horse", "correct hors"})
    EXPECT_FALSE(Unseal(made.header, wrong)) << wrong;

  EXPECT_EQ(test::ErrorNumber([&] { Rewrap(made, "", kCheap); }), kErrInvalidArgument);
  const SealHeader rewrapped = Rewrap(made, "battery staple", {2, 512, 1});
  EXPECT_NE(rewrapped.salt, made.header.salt);
  EXPECT_EQ(rewrapped.file, made.header.file);
  EXPECT_FALSE(Unseal(rewrapped, "correct horse"));
  const auto reopened = Unseal(rewrapped, "battery staple");
  ASSERT_TRUE(reopened);
  EXPECT_EQ(Bytes(reopened->dataKey), Bytes(made.dataKey));
}

// Every part of the header is bound to the wrapped key: lowering the costs,
// or moving the key to another file identity, makes it fail to open.
TEST(UserSeal, AChangedHeaderDoesNotOpen) {
  const OpenSeal made = NewSeal("pw", kCheap);
  const struct {
    const char* what;
    void (*change)(SealHeader&);
  } changes[] = {
      {"passes", [](SealHeader& h) { h.cost.passes += 1; }},
      {"memory", [](SealHeader& h) { h.cost.memoryKiB += 8; }},
      {"salt", [](SealHeader& h) { h.salt[3] ^= 1; }},
      {"file identity", [](SealHeader& h) { h.file[0] ^= 1; }},
      {"nonce", [](SealHeader& h) { h.nonce[11] ^= 1; }},
      {"wrapped key", [](SealHeader& h) { h.wrappedKey[40] ^= 1; }},
  };
  for (const auto& c : changes) {
    SealHeader header = made.header;
    c.change(header);
    EXPECT_FALSE(Unseal(header, "pw")) << c.what;
  }
}

// The user record keeps the hint and the name readable, holds no password,
// and carries the header through the store; it is told apart from a classic
// user record and from one written with other key tables.
TEST(UserSeal, TheSealedUserRecordPassesThroughTheStore) {
  const test::TempFolder app;
  Database db(app.path());
  const OpenSeal made = NewSeal("pw", kCheap);
  const Fields record = SealedUserRecord("my hint", "alice", made.header);
  EXPECT_EQ(record[0], "my hint");
  EXPECT_EQ(record[1], "alice");
  EXPECT_EQ(ToCp1252(record[2]).size(), 96u);
  EXPECT_NE(SealedUserRecord("my hint", "alice", made.header)[2], record[2]);

  db.WriteRecord(test::Locked(db), record, db.UserFile(0), 0);
  const Record& read = db.ReadRecord(db.UserFile(0), 1);
  EXPECT_EQ(ReadSealHeader(read.fields), made.header);
  EXPECT_FALSE(WrittenWithOtherKeyTable(read));

  db.WriteRecord(test::Locked(db), {"hint", "bob", "pw", "", "", ""}, db.UserFile(1), 0);
  EXPECT_EQ(ReadSealHeader(db.ReadRecord(db.UserFile(1), 1).fields), std::nullopt);

  {
    const test::OtherKeyTables other(app.path());
    EXPECT_TRUE(WrittenWithOtherKeyTable(db.ReadRecord(db.UserFile(0), 1)));
    EXPECT_EQ(ReadSealHeader(db.CurrentRecord().fields), std::nullopt);
  }
}

TEST(UserSeal, AHeaderAskingForMoreThanKeyloftEverUsesIsNoHeader) {
  const OpenSeal made = NewSeal("pw", kCheap);
  for (const Argon2Cost cost : {Argon2Cost{0, 256, 1}, Argon2Cost{65, 256, 1}, Argon2Cost{1, 8 * 1024 * 1024, 1},
                                Argon2Cost{1, 256, 17}, Argon2Cost{1, 4, 1}}) {
    SealHeader header = made.header;
    header.cost = cost;
    EXPECT_EQ(ReadSealHeader(SealedUserRecord("", "alice", header)), std::nullopt)
        << cost.passes << " " << cost.memoryKiB << " " << cost.lanes;
  }
}

}  // namespace
}  // namespace keyloft::seal
