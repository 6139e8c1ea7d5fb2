#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountRow.h"
#include "accounts/csv/CsvReader.h"

namespace keyloft::csv {

// The kinds of CSV file that an import reads, known by their header line.
// Generic is what the export writes: one column for each field of an
// account, named as the account list names it.
enum class CsvFormat { KeePassXC, Bitwarden, Chrome, Firefox, Generic };

// The format's name as users see it ("KeePassXC", "Chrome, Chromium or
// Edge"), and its short name for a command line ("keepassxc", "chrome").
std::string_view FormatTitle(CsvFormat format);
std::string_view FormatKey(CsvFormat format);
// The format whose short name is `key` (any case); nothing for another name.
std::optional<CsvFormat> FormatFromKey(std::string_view key);

// The headers of the account list's columns, in column order, which the
// export writes and the generic format reads.
inline constexpr std::array<std::string_view, kColumnCount> kGenericHeaders = {"Account Title", "User Name", "Password",
                                                                               "E-Mail",        "Website",   "Notes"};

// Where a file's columns go: for each field (in list column order) the index
// of the column that gives it, or nothing.
struct ColumnMap {
  CsvFormat format = CsvFormat::Generic;
  std::array<std::optional<std::size_t>, kColumnCount> source;
  std::optional<std::size_t> itemType;  // Bitwarden: the column that says what kind of item a row is
  std::size_t headerCount = 0;

  // One line per field, for the preview: 'Account Title: column "name"',
  // or, for a field no column gives, 'Account Title: the host name in
  // column "url"' or "E-Mail: left empty".
  std::vector<std::string> Description() const;
};

// Finds the columns of `format` in the header row by their names, in any
// case and order; with no format given, the first format whose columns are
// all there. A header that does not have the columns the format needs is a
// kErrInvalidFileFormat Error that says what is missing, or, with no
// format given, which formats are known.
ColumnMap MapColumns(const std::vector<std::string>& header, std::optional<CsvFormat> format);

// The six texts (list column order, as they stand in the file) that a row
// gives, or the reason it gives no account.
struct RowTexts {
  std::array<std::string, kColumnCount> texts;
  std::string refusal;  // empty when the texts are an account
};
RowTexts TextsOfRow(const ColumnMap& map, const CsvRow& row);

}  // namespace keyloft::csv
