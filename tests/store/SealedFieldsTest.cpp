#include "store/seal/SealedFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Error.h"
#include "store/CodePage.h"
#include "store/cipher/Encryption.h"
#include "store/database.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace keyloft::seal {
namespace {

class SealedFields : public testing::Test {
 protected:
  static const SecretBytes& Keyed(SecretBytes& secret) {
    for (std::size_t i = 0; i < secret.bytes().size(); ++i) secret.bytes()[i] = static_cast<std::uint8_t>(7 * i + 1);
    return secret;
  }
  SecretBytes secret_{32};
  AeadKey key_{Keyed(secret_)};
  const std::vector<std::uint8_t> file_ = std::vector<std::uint8_t>(16, 0x5a);
};

// Whatever the texts, the sealed texts take one of three sizes, so that a
// file does not show how long any text is, and open to the same texts.
TEST_F(SealedFields, EveryAccountRoundTripsInOneOfThreeSizes) {
  const std::string accented = "J\xC3\xBCrgen \xE2\x82\xAC \xC3\xA9t\xC3\xA9";
  const struct {
    Fields plain;
    std::size_t chars;
  } cases[] = {
      {{"", "", "", "", "", ""}, 256},
      {{"Mail", "me", "s3cret", "mail.example.org", "me@example.org", "notes\r\nmore"}, 256},
      {{"Mail", "me", "s3cret", "", "", std::string(187, 'n')}, 256},
      {{"Mail", "me", "s3cret", "", "", std::string(188, 'n')}, 1024},
      {{"  padded  ", accented, accented, "", "", std::string(3000, 'n')}, 3696},
      {{std::string(100, 't'), std::string(100, 'u'), std::string(100, 'p'), std::string(200, 'w'),
        std::string(200, 'e'), std::string(kSealedFieldBytes - 700, 'n')},
       3696},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain[5].size());
    const Fields sealed = SealFields(c.plain, key_, file_);
    std::size_t chars = 0;
    for (const auto& text : sealed) {
      EXPECT_EQ(text.find(' '), std::string::npos);
      chars += ToCp1252(text).size();
    }
    EXPECT_EQ(chars, c.chars);
    EXPECT_EQ(OpenFields(sealed, key_, file_), c.plain);
  }
  const Fields mail = cases[1].plain;
  EXPECT_NE(SealFields(mail, key_, file_), SealFields(mail, key_, file_)) << "a fresh nonce each time";
}

// The sealed texts pass through the store's own field cipher unchanged.
TEST_F(SealedFields, ASealedRecordReadFromAUserFileOpens) {
  const test::TempFolder app;
  Database db(app.path());
  const Fields plain = {"Mail", "me", "s3cret", "mail.example.org", "me@example.org", std::string(2500, 'n')};
  db.WriteRecord(test::Locked(db), {"hint", "alice", "x", "", "", ""}, db.UserFile(0), 0);
  db.WriteRecord(test::Locked(db), SealFields(plain, key_, file_), db.UserFile(0), 2);
  EXPECT_EQ(OpenFields(db.ReadRecord(db.UserFile(0), 2).fields, key_, file_), plain);
}

TEST_F(SealedFields, FieldsTooLongTogetherAreRefusedBeforeAnythingIsSealed) {
  const Fields tooLong = {std::string(100, 't'), "", "", "", "", std::string(kSealedFieldBytes - 99, 'n')};
  try {
    SealFields(tooLong, key_, file_);
    FAIL() << "sealed";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrInvalidArgument);
    EXPECT_NE(std::string(e.what()).find(std::to_string(kSealedFieldBytes)), std::string::npos) << e.what();
  }
}

// A sealed record opens only with its key, in its file, and unchanged: every
// character changed in turn, another key or another file's identity, and
// texts that are no sealed record are refused.
TEST_F(SealedFields, OnlyTheUnchangedRecordOpensAndOnlyInItsFile) {
  const Fields plain = {"Bank", "me", "pw", "bank.example", "me@example.org", "pin 1234"};
  const Fields sealed = SealFields(plain, key_, file_);
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const std::string chars = ToCp1252(sealed[f]);
    for (std::size_t i = 0; i < chars.size(); ++i) {
      std::string changedChars = chars;
      changedChars[i] = changedChars[i] == '!' ? '"' : '!';
      Fields changed = sealed;
      changed[f].clear();
      AppendFromCp1252(changed[f], changedChars);
      ASSERT_EQ(OpenFields(changed, key_, file_), std::nullopt) << "field " << f + 1 << ", character " << i;
    }
  }
  const AeadKey otherKey{SecretBytes(32)};
  EXPECT_EQ(OpenFields(sealed, otherKey, file_), std::nullopt);
  EXPECT_EQ(OpenFields(sealed, key_, std::vector<std::uint8_t>(16, 0x5b)), std::nullopt);
  EXPECT_EQ(OpenFields(plain, key_, file_), std::nullopt);
  EXPECT_EQ(OpenFields(Fields{}, key_, file_), std::nullopt);
}

// Longer texts take a longer message; each opens, and a change in it is refused.
TEST_F(SealedFields, EveryMessageSizeOpensAndIsChecked) {
  for (const std::size_t notes : {std::size_t{150}, std::size_t{900}, kSealedFieldBytes - 10}) {
    SCOPED_TRACE(notes);
    const Fields plain = {"Bank", "me", "pw", "", "", std::string(notes, 'n')};
    const Fields sealed = SealFields(plain, key_, file_);
    EXPECT_EQ(OpenFields(sealed, key_, file_), plain);
    // The last character of the message.
    Fields changed = sealed;
    std::size_t last = kFieldCount;
    while (changed[last - 1].empty()) --last;
    std::string chars = ToCp1252(sealed[last - 1]);
    chars.back() = chars.back() == '!' ? '"' : '!';
    changed[last - 1].clear();
    AppendFromCp1252(changed[last - 1], chars);
    EXPECT_EQ(OpenFields(changed, key_, file_), std::nullopt);
  }
}

}  // namespace
}  // namespace keyloft::seal
