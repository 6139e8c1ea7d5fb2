/*
 * Checks, case by case, how an importer's command line becomes tokens and which token CmdLine
 * picks as the file to import. The whole argument text is split by SplitArgumentText. Outside
 * Windows, ArgumentTokens instead takes each argv entry as one token.
 */
#include "importer/CmdLine.h"

#include <gtest/gtest.h>

namespace keyloft::importer {
namespace {

TEST(CmdLine, TheArgumentTextSplitsAtBlanksAndKeepsQuotedRunsWhole) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
    std::string file;
  };
  // Each case gives the text, its tokens and the file CmdLine must then pick. A double blank
  // yields an empty token and a tab does not split. A token right after -f or /F is not taken as
  // the file, a -D or /D token is passed over, and an empty last token leaves no file.
  const Case cases[] = {
      {"", {}, ""},
      {"C:\\x.klf", {"C:\\x.klf"}, "C:\\x.klf"},
      {"C:\\x.klf ", {"C:\\x.klf", ""}, ""},
      {"C:\\My Files\\x.klf", {"C:\\My", "Files\\x.klf"}, "Files\\x.klf"},
      {"\"C:\\My Files\\x.klf\"", {"C:\\My Files\\x.klf"}, "C:\\My Files\\x.klf"},
      {"-d  \"a b\"", {"-d", "", "a b"}, "a b"},
      {"\"\"", {""}, ""},
      {"-f C:\\x.klf", {"-f", "C:\\x.klf"}, ""},
      {"/F C:\\x.klf D:\\y.klf", {"/F", "C:\\x.klf", "D:\\y.klf"}, "D:\\y.klf"},
      {"/D C:\\Users\\Ann.klf", {"/D", "C:\\Users\\Ann.klf"}, "C:\\Users\\Ann.klf"},
      {"a.klf b.klf -D", {"a.klf", "b.klf", "-D"}, "b.klf"},
      {"a.klf\tb.klf", {"a.klf\tb.klf"}, "a.klf\tb.klf"},
      {"-f", {"-f"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto tokens = SplitArgumentText(c.text);
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(CmdLine(tokens), c.file);
  }
}

#ifndef _WIN32
// Outside Windows the desktop passes the file as an argument of its own.
TEST(CmdLine, EachArgumentIsOneTokenAsTheDesktopPassesIt) {
  struct Case {
    std::vector<const char*> argv;
    std::string file;
  };
  // Here quotes, blanks and shell characters stay inside the single argument they arrive in; "-F"
  // keeps its path from being the file, as with the split text.
  const Case cases[] = {
      {{"importer"}, ""},
      {{"importer", "/home/ann/My Files/x.klf"}, "/home/ann/My Files/x.klf"},
      {{"importer", "/home/ann/\"quoted\" $(x).klf"}, "/home/ann/\"quoted\" $(x).klf"},
      {{"importer", "-F", "/tmp/a.klf"}, ""},
      {{"importer", "/d", "/tmp/a.klf", "-d"}, "/tmp/a.klf"},
      {{"importer", "/tmp/a.klf", ""}, ""},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no arguments");
    EXPECT_EQ(CmdLine(ArgumentTokens(static_cast<int>(argv.size()), argv.data())), c.file);
  }
}
#endif

}  // namespace
}  // namespace keyloft::importer
