/*
 * Prints rows as aligned columns in two passes: the first finds each column's widest text in
 * characters, and the second pads each cell to that width.
 */
#include "cli/TextTable.h"

#include <algorithm>

#include "cli/Characters.h"

namespace keyloft::cli {

void PrintTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length, so widths grows to the longest row seen so far.
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Characters(row[c]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // The padding is the column width minus the cell's characters, plus two: a column 6 wide and
      // a 4-character cell give 4 blanks.
      if (c + 1 < row.size()) line += std::string(widths[c] - Characters(row[c]) + 2, ' ');
    }
    // Empty last cells leave no blanks at the end of the line.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

}  // namespace keyloft::cli
