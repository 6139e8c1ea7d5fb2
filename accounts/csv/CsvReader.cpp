#include "accounts/csv/CsvReader.h"

#include <csv.h>

#include <algorithm>
#include <cstddef>

#include "platform/Error.h"

namespace keyloft::csv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Refuse(int line, const std::string& what) {
  throw Error(kErrInvalidFileFormat, "Line " + std::to_string(line) + " of the CSV file " + what);
}

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// not one: overlong forms, surrogates and codes beyond U+10FFFF included.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void CheckUtf8(std::string_view text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\n') ++line;
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) Refuse(line, "is not UTF-8 text. Save the file as UTF-8 and import it again.");
    i += length;
  }
}

// Collects what the parser reports, and where each row begins.
struct Collector {
  std::vector<CsvRow> rows;
  CsvRow row;
  bool inRow = false;  // a row has begun and not ended
};

void TakeValue(void* text, std::size_t length, void* data) {
  auto& collector = *static_cast<Collector*>(data);
  collector.row.values.emplace_back(static_cast<const char*>(text), length);
}

void EndRow(int, void* data) {
  auto& collector = *static_cast<Collector*>(data);
  collector.rows.push_back(std::move(collector.row));
  collector.row = {};
  collector.inRow = false;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Frees the parser however the reading ends.
class Parser {
 public:
  Parser() { csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() { csv_free(&parser_); }
  csv_parser* get() { return &parser_; }

 private:
  csv_parser parser_{};
};

}  // namespace

std::vector<CsvRow> ReadCsv(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  CheckUtf8(bytes);

  Parser parser;
  Collector collector;
  // The text goes to the parser one line at a time, so that the line each
  // row begins on is known: a row begins on the first line with other
  // characters than line breaks after the previous row ended.
  int line = 1;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = start;
    while (end < bytes.size() && !IsLineBreak(bytes[end])) ++end;
    const bool lineBreak = end < bytes.size();
    if (lineBreak) end += bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    const std::string_view piece = bytes.substr(start, end - start);
    if (!collector.inRow && !std::all_of(piece.begin(), piece.end(), IsLineBreak)) {
      collector.inRow = true;
      collector.row.line = line;
    }
    if (csv_parse(parser.get(), piece.data(), piece.size(), TakeValue, EndRow, &collector) != piece.size())
      Refuse(line,
             "has a misplaced quote: a quote inside a value must be doubled, and a closing quote must be followed by "
             "a comma or the end of the line.");
    if (lineBreak) ++line;
    start = end;
  }
  const int begun = collector.row.line;
  if (csv_fini(parser.get(), TakeValue, EndRow, &collector) != 0)
    Refuse(begun, "begins a quoted value that is never closed.");
  return std::move(collector.rows);
}

}  // namespace keyloft::csv
