#include "store/CodePage.h"

#include <gtest/gtest.h>

#include "platform/Error.h"

namespace keyloft {
namespace {

std::string FromCp1252(std::string_view bytes) {
  std::string utf8;
  AppendFromCp1252(utf8, bytes);
  return utf8;
}

struct RoundTrip {
  const char* utf8;
  std::string cp1252;
};

TEST(CodePage, ConvertsBothWays) {
  const RoundTrip cases[] = {
      {"", ""},
      {"plain ASCII 123 !~", "plain ASCII 123 !~"},
      {"\xE2\x82\xAC", "\x80"},                      // euro sign
      {"\xC5\x92\xC5\x93", "\x8C\x9C"},              // OE ligatures
      {"\xC5\xBD\xC5\xBE", "\x8E\x9E"},              // Z and z with caron
      {"\xE2\x80\x9C\xE2\x80\x9D", "\x93\x94"},      // curly quotes
      {"caf\xC3\xA9 \xC3\x9F", "caf\xE9 \xDF"},      // Latin-1 range
      {"\xC2\x81\xC2\x8D\xC2\x9D", "\x81\x8D\x9D"},  // undefined codes survive as C1 controls
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToCp1252(c.utf8), c.cp1252);
    EXPECT_EQ(FromCp1252(c.cp1252), c.utf8);
  }
  EXPECT_EQ(FromCp1252(std::string("\0", 1)), std::string("\0", 1));
}

TEST(CodePage, EveryByteExceptCode255SurvivesARoundTrip) {
  std::string all;
  for (int c = 0; c < 255; ++c) all += static_cast<char>(c);
  EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

// Plain ASCII is taken over as it is; one code above 127 anywhere, in the
// middle of a word of eight or in the bytes after the last whole word, must
// still be converted.
TEST(CodePage, FindsACodeAbove127AtAnyPosition) {
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\xE9';
      const std::string expected = std::string(at, 'a') + "\xC3\xA9" + std::string(length - at - 1, 'a');
      ASSERT_EQ(FromCp1252(text), expected) << length << " " << at;
    }
  }
}

TEST(CodePage, RefusesWhatCannotBeStoredAndNamesIt) {
  struct Case {
    const char* utf8;
    const char* named;
  };
  const Case cases[] = {
      {"y\xC3\xBF", "U+00FF"},             // code 255 deciphers as 0
      {"\xE4\xB8\xAD", "U+4E2D"},          // CJK
      {"ok \xF0\x9F\x94\x91", "U+1F511"},  // emoji outside the BMP
      {"\xC4\x89", "U+0109"},              // c with circumflex
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    try {
      ToCp1252(c.utf8);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrInvalidArgument);
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(CodePage, RefusesMalformedUtf8) {
  const char* cases[] = {"\x80", "abc\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};
  for (const char* text : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_THROW(ToCp1252(text), Error);
  }
}

}  // namespace
}  // namespace keyloft
