#include "accounts/AccountRow.h"

#include <utility>

namespace keyloft {
namespace {

std::size_t FieldIndex(std::size_t column) { return static_cast<std::size_t>(kColumnField[column] - 1); }

}  // namespace

AccountRow RowFromRecord(Fields&& fields) {
  AccountRow row;
  for (std::size_t c = 0; c < row.cells.size(); ++c) row.cells[c] = std::move(fields[FieldIndex(c)]);
  return row;
}

Fields RecordFromRow(const AccountRow& row) {
  Fields fields;
  for (std::size_t c = 0; c < row.cells.size(); ++c) fields[FieldIndex(c)] = row.cells[c];
  return fields;
}

AccountRow Trimmed(const AccountRow& row) {
  AccountRow out;
  for (std::size_t c = 0; c < row.cells.size(); ++c) out.cells[c] = std::string(TrimSpaces(row.cells[c]));
  return out;
}

}  // namespace keyloft
