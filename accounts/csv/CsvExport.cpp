/*
 * Turns account rows into CSV text and writes that text to a new file. CsvExportText writes the
 * generic header row and then one row per account through AppendRow, which quotes a value through
 * AppendValue only when it needs quotes. WriteCsvExport builds the whole text first, then writes
 * it into an os::TempFile and moves that to the chosen path.
 */
#include "accounts/csv/CsvExport.h"

#include <cstdint>
#include <string_view>

#include "accounts/csv/CsvFormat.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"

namespace keyloft::csv {
namespace {

void AppendValue(std::string& out, std::string_view value) {
  // Spaces or tabs at either end force quotes, because the reader drops spaces around an unquoted
  // value; " pw" is written as "" pw"" so that it reads back as " pw".
  const bool quoted = value.find_first_of(",\"\r\n") != std::string_view::npos || value.starts_with(' ') ||
                      value.ends_with(' ') || value.starts_with('\t') || value.ends_with('\t');
  if (!quoted) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) {
    // A quote inside a value is doubled, so the text a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

template <typename Texts>
void AppendRow(std::string& out, const Texts& texts) {
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    if (c > 0) out += ',';
    AppendValue(out, texts[c]);
  }
  out += "\r\n";
}

}  // namespace

std::string CsvExportText(std::span<const AccountRow> accounts) {
  std::string out;
  AppendRow(out, kGenericHeaders);
  std::array<std::string_view, kColumnCount> texts;
  for (const AccountRow& row : accounts) {
    for (std::size_t c = 0; c < kColumnCount; ++c) texts[c] = row[static_cast<Column>(c)];
    AppendRow(out, texts);
  }
  return out;
}

void WriteCsvExport(const std::filesystem::path& file, std::span<const AccountRow> accounts) {
  const std::string text = CsvExportText(accounts);
  try {
    os::TempFile temp(file, os::Sharing::Owner);
    temp.file().WriteAt(0, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    temp.MoveToNewTarget();
  } catch (const Error& e) {
    // Only the file-exists failure gets a message of its own; any other Error is rethrown as it
    // is.
    if (e.number() == kErrFileExists)
      throw Error(kErrFileExists, "\"" + os::PathText(file) + "\" exists already. Keyloft never replaces a file " +
                                      "when it exports; choose another name.");
    throw;
  }
}

}  // namespace keyloft::csv
