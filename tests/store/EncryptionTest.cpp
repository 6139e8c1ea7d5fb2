/*
 * Checks the field cipher: WrapCode, which folds a code back into range, and EncryptField and
 * DecryptField, which work under the notes and field keys chosen by SelectNotesKey and
 * SelectFieldKey. Those selectors set process-wide current keys, so the fixture selects key 17
 * before each test, and every cipher result depends on that choice and on the fixed salt it
 * builds.
 */
#include "store/cipher/Encryption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/cipher/CurrentKeys.h"

namespace keyloft {
namespace {

// Folding down acts only above the modulus and folding up only below zero. So 3516 down by 255 is
// 3516 - 13 * 255 = 201, -3260 up is -3260 + 13 * 255 = 55, and -7 down and 300 up come back
// unchanged.
TEST(WrapCode, FoldsIntoRange) {
  struct Case {
    bool down;
    int value, modulus, expected;
  };
  const Case cases[] = {
      {true, 255, 255, 255},  {true, 256, 255, 1},     {true, 510, 255, 255},   {true, 3516, 255, 201},
      {true, 1, 255, 1},      {true, 284, 255, 29},    {true, 999, 999, 999},   {true, 1000, 999, 1},
      {true, 1530, 999, 531}, {true, -7, 255, -7},     {false, 0, 255, 0},      {false, -1, 255, 254},
      {false, -255, 255, 0},  {false, -256, 255, 254}, {false, -3260, 255, 55}, {false, -190, 255, 65},
      {false, 300, 255, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.down ? "down " : "up ") << c.value);
    EXPECT_EQ(WrapCode(c.down, static_cast<std::int16_t>(c.value), static_cast<std::int16_t>(c.modulus)), c.expected);
  }
}

TEST(WrapCode, OneStepFoldMatchesRepeatedSubtraction) {
  // Every value in the range is compared with loops that add or subtract 255 one step at a time,
  // so a one-step fold must agree with them across every multiple of 255.
  for (int v = -3300; v <= 3600; ++v) {
    int down = v, up = v;
    while (down > 255) down -= 255;
    while (up < 0) up += 255;
    ASSERT_EQ(WrapCode(true, static_cast<std::int16_t>(v), 255), down) << v;
    ASSERT_EQ(WrapCode(false, static_cast<std::int16_t>(v), 255), up) << v;
  }
}

class FieldCipher : public testing::Test {
 protected:
  void SetUp() override {
    SelectNotesKey(17);
    SelectFieldKey(17);
    // Codes 33 + (i * 7) % 200 lie in 33 to 232, so the salt holds no zero byte.
    for (int i = 0; i < kSaltLength; ++i) salt_ += static_cast<char>(33 + (i * 7) % 200);
  }

  std::string Encrypt(const std::string& text, const FieldParameters& p) {
    // The output buffer is sized to the field's width before the cipher writes into it.
    std::string out(static_cast<std::size_t>(p.width), '\0');
    EncryptField(text, p.number, salt_, p.keyOffset, p.width, out);
    return out;
  }
  std::string Decrypt(const std::string& cipher, const FieldParameters& p) {
    std::string out(static_cast<std::size_t>(p.width), '\0');
    DecryptField(cipher, p.number, salt_, p.keyOffset, p.width, out);
    return out;
  }

  std::string salt_;
};

TEST_F(FieldCipher, EveryFieldGivesBackCodes1To254AndFillSpaces) {
  std::string all;
  for (int c = 1; c <= 254; ++c) all += static_cast<char>(c);
  for (const auto& p : kFieldParameters) {
    SCOPED_TRACE(p.number);
    // The text is cut to the width, so a field of width 100 gets codes 1 to 100 and wider fields
    // get all 254. Decrypting pads the rest with spaces.
    const std::string text = all.substr(0, std::min<std::size_t>(all.size(), static_cast<std::size_t>(p.width)));
    const std::string cipher = Encrypt(text, p);
    ASSERT_EQ(cipher.size(), static_cast<std::size_t>(p.width));
    for (char c : cipher) EXPECT_NE(c, '\0');  // enciphered codes lie in 1 to 255
    std::string expected = text;
    expected.resize(static_cast<std::size_t>(p.width), ' ');
    EXPECT_EQ(Decrypt(cipher, p), expected);
  }
}

TEST_F(FieldCipher, EmptyTextAndOverlongText) {
  const auto& f1 = kFieldParameters[0];
  EXPECT_EQ(Decrypt(Encrypt("", f1), f1), std::string(100, ' '));
  const std::string longText(150, 'x');
  EXPECT_EQ(Decrypt(Encrypt(longText, f1), f1), std::string(100, 'x'));
}

TEST_F(FieldCipher, Code255ComesBackAsZero) {
  const auto& f3 = kFieldParameters[2];
  EXPECT_EQ(Decrypt(Encrypt("\xFF", f3), f3)[0], '\0');
}

// The second addend is the salt code for widths up to 100 and the position
// above; both cases computed here by hand for the first character.
TEST_F(FieldCipher, SecondAddendFollowsTheWidth) {
  const auto key = CurrentFieldKey();
  const auto notes = CurrentNotesKey();
  struct Case {
    FieldParameters p;
    int keyCode, addend;
  };
  const Case cases[] = {
      {{1, 100, 1}, key[0], static_cast<unsigned char>(salt_[0])},
      {{2, 100, 100}, key[99], static_cast<unsigned char>(salt_[0])},
      {{4, 200, 300}, key[299], 1},
      {{5, 200, 500}, key[499], 1},
      {{6, 3000, -1}, notes[0], 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.number);
    // For field 1 the expected code is 'A' (65) + key[0] + salt_[0] (33) + 1, less 255 while it is
    // above 255.
    int v = 'A' + c.keyCode + c.addend + c.p.number;
    while (v > 255) v -= 255;
    EXPECT_EQ(static_cast<unsigned char>(Encrypt("A", c.p)[0]), v);
  }
}

TEST_F(FieldCipher, SelectorOutsideTheTableKeepsTheCurrentKey) {
  const auto notes = std::vector<std::uint8_t>(CurrentNotesKey().begin(), CurrentNotesKey().end());
  const auto field = std::vector<std::uint8_t>(CurrentFieldKey().begin(), CurrentFieldKey().end());
  // 1000 and -1 lie outside the table, so the keys stay as the key 17 that SetUp selected. 999
  // still selects a key, and that key differs from key 17.
  for (std::int16_t index : {std::int16_t{1000}, std::int16_t{-1}}) {
    SelectNotesKey(index);
    SelectFieldKey(index);
    EXPECT_TRUE(std::equal(notes.begin(), notes.end(), CurrentNotesKey().begin()));
    EXPECT_TRUE(std::equal(field.begin(), field.end(), CurrentFieldKey().begin()));
  }
  SelectFieldKey(999);
  EXPECT_FALSE(std::equal(field.begin(), field.end(), CurrentFieldKey().begin()));
}

}  // namespace
}  // namespace keyloft
