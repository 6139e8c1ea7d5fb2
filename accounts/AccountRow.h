#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "store/RecordTexts.h"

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

// One account as the list shows it: the texts of its record, read in column
// order. They are held as the record's texts, one string per row.
class AccountRow {
 public:
  AccountRow() = default;
  // From six texts in column order.
  explicit AccountRow(const std::array<std::string_view, kColumnCount>& cells);
  // From the texts of its record, kept as they are.
  explicit AccountRow(RecordTexts record) : record_(std::move(record)) {}

  std::string_view operator[](Column c) const { return record_.Field(kColumnField[static_cast<std::size_t>(c)]); }
  const RecordTexts& Record() const { return record_; }
  void Wipe() { record_.Wipe(); }
  bool operator==(const AccountRow&) const = default;

 private:
  RecordTexts record_;
};

// Convert between the record's field order and the list's column order.
AccountRow RowFromRecord(const Fields& fields);
Fields RecordFromRow(const AccountRow& row);

// The row with every text trimmed, as it is written and shown.
AccountRow Trimmed(const AccountRow& row);

}  // namespace keyloft
