#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "accounts/AccountRow.h"

namespace keyloft::csv {

// The accounts as a generic CSV file: UTF-8 without a byte-order mark, a
// header of the list's column names, one row per account, CR LF after every
// row. A value is quoted when it holds a comma, a quote, a line break or
// spaces at either end, so that the import reads back the same texts.
std::string CsvExportText(std::span<const AccountRow> accounts);

// Writes CsvExportText to a new file that only its owner may read. An
// existing file is never replaced: that is a kErrFileExists Error. The file
// appears whole or not at all.
void WriteCsvExport(const std::filesystem::path& file, std::span<const AccountRow> accounts);

}  // namespace keyloft::csv
