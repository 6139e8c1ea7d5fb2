#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace keyloft::csv {

// One row of a CSV file: its values, and the line of the file it begins on
// (from 1; a value may hold line breaks, so a row may span several lines).
struct CsvRow {
  int line = 0;
  std::vector<std::string> values;
};

// Splits UTF-8 text, with or without a byte-order mark, into rows of values:
// commas between values, rows ending at a line break (CR LF, LF or CR), and
// values in double quotes holding commas, line breaks and doubled quotes.
// Spaces around an unquoted value are dropped; empty lines are skipped.
// Text that is not UTF-8, a quote inside an unquoted value, anything but a
// comma or a line break after a closing quote, and a quoted value that is
// never closed are kErrInvalidFileFormat Errors that name the line.
std::vector<CsvRow> ReadCsv(std::string_view bytes);

}  // namespace keyloft::csv
