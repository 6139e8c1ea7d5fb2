#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace keyloft::cli {

// Rows of texts in columns as wide as their widest text (counted in
// characters, not bytes), two blanks apart; the first row is the heading.
// The last column is not padded.
void PrintTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows);

}  // namespace keyloft::cli
