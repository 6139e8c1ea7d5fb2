#include "accounts/AccountRow.h"

#include <utility>

namespace keyloft {

AccountRow RowFromRecord(Fields&& fields) {
  return AccountRow{{std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), std::move(fields[4]),
                     std::move(fields[3]), std::move(fields[5])}};
}

Fields RecordFromRow(const AccountRow& row) {
  return {row[Column::Title],   row[Column::UserName], row[Column::Password],
          row[Column::Website], row[Column::Email],    row[Column::Notes]};
}

AccountRow Trimmed(const AccountRow& row) {
  AccountRow out;
  for (std::size_t c = 0; c < row.cells.size(); ++c) out.cells[c] = std::string(TrimSpaces(row.cells[c]));
  return out;
}

}  // namespace keyloft
