// The installation's options file: what is written reads back, a missing or
// damaged file reads as the defaults without a word, and a bad value typed in
// the options dialog gets a message and writes nothing.
#include <gtest/gtest.h>

#include <optional>

#include "accounts/Options.h"
#include "tests/accounts/AccountFixture.h"

namespace keyloft::test {
namespace {

class OptionsTest : public AccountFixture {
 protected:
  // The options file lives in the installation's folder, found from the app path alone. Writing
  // goes through db_.
  std::filesystem::path File() const { return OptionsFile(app_.path()); }
};

// Each write replaces the value, so the file ends holding only the last one, kMaxLockMinutes, as a
// single LF-ended line. The folder scan checks that no file with ".tmp-" in its name is left
// behind.
TEST_F(OptionsTest, WhatIsWrittenReadsBackAndReplacesTheFileWhole) {
  for (int minutes : {0, 1, 12, Options::kMaxLockMinutes}) {
    WriteOptions(db_, Options{minutes});
    EXPECT_EQ(ReadOptions(app_.path()).lockMinutes, minutes);
  }
  EXPECT_EQ(ReadBytes(File()), "LockMinutes=1440\n");
  for (const auto& entry : std::filesystem::directory_iterator(app_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Every unusable file reads as the default of 5 with no message. The name is matched with its
// case, and six digits are too many even for a value in range. The last good line wins, but a
// damaged line after it does not undo it. A file over some length is refused whole, even when it
// starts with a good line.
TEST_F(OptionsTest, AMissingOrDamagedFileReadsAsTheDefaults) {
  const struct {
    const char* what;
    std::optional<std::string> content;  // nothing: no file
    int lockMinutes;
  } cases[] = {
      {"no file", std::nullopt, 5},
      {"empty", "", 5},
      {"other names only", "Colour=blue\nlockminutes=9\n", 5},
      {"not a number", "LockMinutes=soon\n", 5},
      {"negative", "LockMinutes=-1\n", 5},
      {"above the longest", "LockMinutes=1441\n", 5},
      {"too many digits", "LockMinutes=000012\n", 5},
      {"no value", "LockMinutes=\n", 5},
      {"no line break", "LockMinutes=7", 7},
      {"Windows line breaks and blanks", "Colour=blue\r\n LockMinutes = 8 \r\n", 8},
      {"the last line counts", "LockMinutes=8\nLockMinutes=9\n", 9},
      {"a damaged line after a good one", "LockMinutes=8\nLockMinutes=\x01\x02\n", 8},
      {"binary", std::string("\0\xff\x10LockMinutes", 14), 5},
      {"far too long", "LockMinutes=7\n" + std::string(5000, 'x'), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no file, so nothing from the case before can be read.
    std::filesystem::remove(File());
    if (c.content) WriteBytes(File(), *c.content);
    EXPECT_EQ(ReadOptions(app_.path()).lockMinutes, c.lockMinutes);
  }
  std::filesystem::remove(File());
  // A folder standing where the file should be also reads as the defaults.
  std::filesystem::create_directory(File());
  EXPECT_EQ(ReadOptions(app_.path()).lockMinutes, 5) << "a folder in its place";
}

// The dialog trims blanks and accepts leading zeros. It refuses signs, fractions, units,
// exponents, empty text, values above 1440, and numbers too big for an int.
TEST_F(OptionsTest, TheOptionsDialogTakesWholeMinutesFromZeroToADay) {
  const struct {
    const char* typed;
    std::optional<int> minutes;
  } cases[] = {
      {"0", 0},
      {"5", 5},
      {" 30 ", 30},
      {"1440", 1440},
      {"007", 7},
      {"1441", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"2.5", std::nullopt},
      {"5 min", std::nullopt},
      {"99999999999", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    // Cleared per case, so the count of one message below belongs to this case alone.
    fakes_.messages.shown.clear();
    // The file is reset to 3 each time, so a refused entry can be seen to have written nothing.
    WriteOptions(db_, Options{3});
    const auto saved = SaveTypedOptions(db_, c.typed, fakes_.messages);
    if (c.minutes) {
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->lockMinutes, *c.minutes);
      EXPECT_TRUE(fakes_.messages.shown.empty());
    } else {
      EXPECT_FALSE(saved);
      ASSERT_EQ(fakes_.messages.shown.size(), 1u);
      EXPECT_EQ(fakes_.messages.shown[0].text, kLockMinutesMessage);
      EXPECT_EQ(fakes_.messages.shown[0].title, "Options");
    }
    // A refused entry must leave the 3 written above. An accepted one must be what is now read
    // back.
    EXPECT_EQ(ReadOptions(app_.path()).lockMinutes, c.minutes.value_or(3));
  }
}

TEST_F(OptionsTest, AFailedWriteSaysSoAndLeavesTheFileAsItWas) {
  WriteOptions(db_, Options{3});
  // With the database folder gone, SaveTypedOptions cannot take the installation lock, so its
  // write fails.
  std::filesystem::remove_all(db_.DbFolder());  // no installation lock to be had
  const auto saved = SaveTypedOptions(db_, "10", fakes_.messages);
  EXPECT_FALSE(saved);
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  // The message starts with "Error " and carries the save failure's own wording after the fixed
  // prefix.
  EXPECT_EQ(fakes_.messages.shown[0].text.rfind("Error ", 0), 0u) << fakes_.messages.shown[0].text;
  EXPECT_NE(fakes_.messages.shown[0].text.find("The options could not be saved: "), std::string::npos);
  EXPECT_EQ(ReadOptions(app_.path()).lockMinutes, 3);
}

}  // namespace
}  // namespace keyloft::test
