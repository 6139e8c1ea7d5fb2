// The CSV reader: quoting, line breaks and byte-order marks, and the line
// numbers of rows and of faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/csv/CsvReader.h"
#include "platform/Error.h"

namespace keyloft::csv {
namespace {

using Values = std::vector<std::string>;

struct Row {
  int line;
  Values values;
};

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Row> rows;
};

TEST(CsvReader, ReadsQuotedValuesLineBreaksAndByteOrderMarks) {
  const std::vector<ReadCase> cases = {
      {"CR LF", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"LF, no break at the end", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"CR alone", "a\rb\r", {{1, {"a"}}, {2, {"b"}}}},
      {"byte-order mark", "\xEF\xBB\xBFTitle,x\r\n", {{1, {"Title", "x"}}}},
      {"comma and doubled quote", "\"x,y\",\"q\"\"q\"\n", {{1, {"x,y", "q\"q"}}}},
      {"line breaks inside a value",
       "\"one\r\ntwo\nthree\",z\r\nnext,w\r\n",
       {{1, {"one\r\ntwo\nthree", "z"}}, {4, {"next", "w"}}}},
      {"empty lines are skipped", "\n\na\r\n\r\nb\n", {{3, {"a"}}, {5, {"b"}}}},
      {"empty values", "a,,\n,\n", {{1, {"a", "", ""}}, {2, {"", ""}}}},
      {"spaces", " x , \" y \" \n", {{1, {"x", " y "}}}},
      {"UTF-8", "Caf\xC3\xA9,\xE2\x82\xAC\n", {{1, {"Caf\xC3\xA9", "\xE2\x82\xAC"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CsvRow> rows = ReadCsv(c.bytes);
    // The sizes must match before the loop, so indexing `c.rows[i]` never runs past the expected
    // rows.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].line, c.rows[i].line) << "row " << i;
      EXPECT_EQ(rows[i].values, c.rows[i].values) << "row " << i;
    }
  }
}

TEST(CsvReader, RefusesBrokenQuotesAndBadUtf8NamingTheLine) {
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"text after a closing quote", "a\n\"b\"c\n", "Line 2 of the CSV file has a misplaced quote"},
      {"quote inside an unquoted value", "a\nb\"c\n", "Line 2 of the CSV file has a misplaced quote"},
      {"quote never closed", "a\r\n\"open\r\nmore\r\n", "Line 2 of the CSV file begins a quoted value that is never"},
      {"not UTF-8", "a\nb\xFF\n", "Line 2 of the CSV file is not UTF-8 text"},
      {"overlong form", "a\n\n\xC0\x80\n", "Line 3 of the CSV file is not UTF-8 text"},
      {"cut sequence", "a\n\xE2\x82", "Line 2 of the CSV file is not UTF-8 text"},
      {"surrogate", "\xED\xA0\x80\n", "Line 1 of the CSV file is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadCsv(c.bytes);
      // Reached only when ReadCsv returned instead of throwing, which every case here must not do.
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrInvalidFileFormat);
      // Only the start of the message is compared, so the reader may add more text after it.
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
    }
  }
}

}  // namespace
}  // namespace keyloft::csv
