#pragma once

#include <array>
#include <string>

#include "store/database.h"

namespace keyloft {

// The columns of the account list, in their order on screen.
enum class Column { Title, UserName, Password, Email, Website, Notes };
inline constexpr int kColumnCount = 6;

// The record field each column shows: the list shows the e-mail address
// (field 5) before the website (field 4).
inline constexpr std::array<int, kColumnCount> kColumnField = {1, 2, 3, 5, 4, 6};

// The most characters each column's text may hold: the width of its field.
inline constexpr std::array<int, kColumnCount> kMaxLength = [] {
  std::array<int, kColumnCount> lengths{};
  for (std::size_t c = 0; c < lengths.size(); ++c) lengths[c] = FieldWidth(kColumnField[c]);
  return lengths;
}();

// One account as the list shows it: six texts in column order.
struct AccountRow {
  std::array<std::string, kColumnCount> cells;

  const std::string& operator[](Column c) const { return cells[static_cast<std::size_t>(c)]; }
  std::string& operator[](Column c) { return cells[static_cast<std::size_t>(c)]; }
  bool operator==(const AccountRow&) const = default;
};

// Convert between the record's field order and the list's column order.
AccountRow RowFromRecord(Fields&& fields);
Fields RecordFromRow(const AccountRow& row);

// The row with every text trimmed, as it is written and shown.
AccountRow Trimmed(const AccountRow& row);

}  // namespace keyloft
