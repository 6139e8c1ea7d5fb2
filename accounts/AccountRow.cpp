/*
 * Converts between the list's column order and the record's field order through kColumnField,
 * where column c shows field kColumnField[c], counted from 1. It also builds the trimmed rows that
 * are written and shown.
 */
#include "accounts/AccountRow.h"

namespace keyloft {
namespace {

// Email (column 3) shows field 5, which is element 4.
std::size_t FieldIndex(std::size_t column) { return static_cast<std::size_t>(kColumnField[column] - 1); }

std::array<std::string_view, kColumnCount> Cells(const AccountRow& row) {
  std::array<std::string_view, kColumnCount> cells;
  for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = row[static_cast<Column>(c)];
  return cells;
}

}  // namespace

AccountRow::AccountRow(const std::array<std::string_view, kColumnCount>& cells) {
  std::array<std::string_view, kFieldCount> fields;
  // A field that no column names stays an empty view.
  for (std::size_t c = 0; c < cells.size(); ++c) fields[FieldIndex(c)] = cells[c];
  record_ = RecordTexts(fields);
}

AccountRow RowFromRecord(const Fields& fields) {
  std::array<std::string_view, kFieldCount> views;
  // The fields are already in record order, so they pass straight through.
  for (std::size_t f = 0; f < views.size(); ++f) views[f] = fields[f];
  return AccountRow(RecordTexts(views));
}

Fields RecordFromRow(const AccountRow& row) { return row.Record().ToFields(); }

AccountRow Trimmed(const AccountRow& row) {
  auto cells = Cells(row);
  for (auto& cell : cells) cell = TrimSpaces(cell);
  return AccountRow(cells);
}

}  // namespace keyloft
