/*
 * Knows the header names of each CSV format that can be imported, finds which format a header row
 * belongs to, and turns each data row into the six account texts. MapColumns checks the header
 * against the table from Formats, either for the format asked for or by trying each format in
 * order, and records for each field the index of its column in a ColumnMap. TextsOfRow then
 * applies that map to every later row. Column names match without regard to ASCII case. Firefox
 * files have no title column, so the host name of the website is used as the title.
 */
#include "accounts/csv/CsvFormat.h"

#include <algorithm>
#include <cctype>

#include "platform/Error.h"

namespace keyloft::csv {
namespace {

// The header of each field's column in a format (list column order); empty
// where the format has no such column.
struct FormatColumns {
  CsvFormat format;
  std::string_view title;
  std::string_view key;
  std::array<std::string_view, kColumnCount> fields;
  // Further columns that only this format's files have, so that detection
  // tells the formats apart.
  std::vector<std::string_view> marks;
};

// Every format, in the order detection tries them.
const std::vector<FormatColumns>& Formats() {
  // The order matters: detection takes the first format whose required columns and marks are all
  // present, so a header that fits several formats is read as the earliest of them.
  static const std::vector<FormatColumns> formats = {
      {CsvFormat::KeePassXC,
       "KeePassXC",
       "keepassxc",
       {"Title", "Username", "Password", "", "URL", "Notes"},
       {"Group"}},
      {CsvFormat::Bitwarden,
       "Bitwarden",
       "bitwarden",
       {"name", "login_username", "login_password", "", "login_uri", "notes"},
       {"type"}},
      {CsvFormat::Chrome,
       "Chrome, Chromium or Edge",
       "chrome",
       {"name", "username", "password", "", "url", "note"},
       {}},
      {CsvFormat::Firefox,
       "Firefox",
       "firefox",
       {"", "username", "password", "", "url", ""},
       {"httpRealm", "formActionOrigin", "guid"}},
      {CsvFormat::Generic, "Keyloft", "keyloft", kGenericHeaders, {}},
  };
  return formats;
}

const FormatColumns& ColumnsOf(CsvFormat format) {
  // Each CsvFormat value has an entry in the table, so the iterator that find_if returns is never
  // end and can be dereferenced.
  return *std::find_if(Formats().begin(), Formats().end(), [&](const FormatColumns& f) { return f.format == format; });
}

// Chrome's notes column came later: a file may lack it.
bool Optional(CsvFormat format, Column column) { return format == CsvFormat::Chrome && column == Column::Notes; }

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Bytes are compared one by one through unsigned char, so tolower never sees a negative value;
    // the four-iterator std::equal also requires equal lengths.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::size_t> Find(const std::vector<std::string>& header, std::string_view name) {
  // An empty name stands for a column the format lacks, so it never matches anything, not even an
  // empty header cell.
  if (name.empty()) return std::nullopt;
  for (std::size_t i = 0; i < header.size(); ++i)
    if (SameName(header[i], name)) return i;
  return std::nullopt;
}

// The names of the columns the format needs that the header lacks.
std::vector<std::string_view> Missing(const FormatColumns& f, const std::vector<std::string>& header) {
  std::vector<std::string_view> missing;
  for (std::size_t c = 0; c < kColumnCount; ++c)
    if (!f.fields[c].empty() && !Optional(f.format, static_cast<Column>(c)) && !Find(header, f.fields[c]))
      missing.push_back(f.fields[c]);
  for (std::string_view mark : f.marks)
    if (!Find(header, mark)) missing.push_back(mark);
  return missing;
}

std::string Listed(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Joins names as "a", "b" and "c": a comma between names and " and " before the last; a single
    // name gets no separator.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += "\"" + std::string(names[i]) + "\"";
  }
  return text;
}

// The host name in a web address ("https://user@www.example.org:8080/x"
// gives "www.example.org"); the text itself when it has no "://".
std::string HostName(std::string_view address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return std::string(address);
  std::string_view rest = address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (rest.starts_with('[')) return std::string(rest.substr(0, rest.find(']') + 1));
  return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace

std::string_view FormatTitle(CsvFormat format) { return ColumnsOf(format).title; }
std::string_view FormatKey(CsvFormat format) { return ColumnsOf(format).key; }

std::optional<CsvFormat> FormatFromKey(std::string_view key) {
  for (const FormatColumns& f : Formats())
    if (SameName(f.key, key)) return f.format;
  return std::nullopt;
}

std::vector<std::string> ColumnMap::Description() const {
  const FormatColumns& f = ColumnsOf(format);
  std::vector<std::string> lines;
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    std::string line(kGenericHeaders[c]);
    // The line names the format's header text for the field, not the spelling found in the file,
    // which may differ in case.
    if (source[c])
      line += ": column \"" + std::string(f.fields[c]) + "\"";
    else if (format == CsvFormat::Firefox && static_cast<Column>(c) == Column::Title)
      line += ": the host name in column \"url\"";
    else
      line += ": left empty";
    lines.push_back(std::move(line));
  }
  return lines;
}

ColumnMap MapColumns(const std::vector<std::string>& header, std::optional<CsvFormat> format) {
  const FormatColumns* chosen = nullptr;
  if (format) {
    chosen = &ColumnsOf(*format);
    // With a format given, all of its required columns must be present; the message lists every
    // missing one, so a KeePassXC header without Group and Notes names both.
    if (const auto missing = Missing(*chosen, header); !missing.empty())
      throw Error(kErrInvalidFileFormat, "The CSV file is not a " + std::string(chosen->title) +
                                             " file: its first line has no column " + Listed(missing) + ".");
  } else {
    // Without a format, the first format whose Missing list is empty is chosen.
    for (const FormatColumns& f : Formats()) {
      if (Missing(f, header).empty()) {
        chosen = &f;
        break;
      }
    }
    if (!chosen) {
      std::vector<std::string_view> titles;
      for (const FormatColumns& f : Formats()) titles.push_back(f.title);
      throw Error(kErrInvalidFileFormat,
                  "The first line of the CSV file does not name the columns of a file that Keyloft can import. Keyloft "
                  "imports the CSV files of " +
                      Listed(titles) + ".");
    }
  }
  ColumnMap map;
  map.format = chosen->format;
  map.headerCount = header.size();
  // Find gives nothing for an empty field name, so fields the format lacks get no source; E-Mail
  // has a source only in the generic format.
  for (std::size_t c = 0; c < kColumnCount; ++c) map.source[c] = Find(header, chosen->fields[c]);
  // Only Bitwarden rows are checked for an item type; for the other formats itemType stays empty.
  if (chosen->format == CsvFormat::Bitwarden) map.itemType = Find(header, "type");
  return map;
}

RowTexts TextsOfRow(const ColumnMap& map, const CsvRow& row) {
  RowTexts result;
  // A row whose value count differs from the header's is refused, which also keeps every source
  // index below in range.
  if (row.values.size() != map.headerCount) {
    result.refusal = "it has " + std::to_string(row.values.size()) + " values where the first line names " +
                     std::to_string(map.headerCount) + " columns.";
    return result;
  }
  // Bitwarden exports also hold other kinds of item; only rows whose type is exactly "login", case
  // included, give accounts.
  if (map.itemType && row.values[*map.itemType] != "login") {
    result.refusal = "it is a Bitwarden item of type \"" + row.values[*map.itemType] + "\", not a login.";
    return result;
  }
  for (std::size_t c = 0; c < kColumnCount; ++c)
    if (map.source[c]) result.texts[c] = row.values[*map.source[c]];
  if (map.format == CsvFormat::Firefox) {
    const auto title = static_cast<std::size_t>(Column::Title);
    result.texts[title] = HostName(result.texts[static_cast<std::size_t>(Column::Website)]);
  }
  return result;
}

}  // namespace keyloft::csv
