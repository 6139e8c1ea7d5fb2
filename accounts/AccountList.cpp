/*
 * Holds the rows in a vector and tells each observer before and after every change. Row numbers
 * count from 1 and map to index r - 1 through Index, which throws for any row outside 1 to
 * Count(). The selection and the command state change only through setters that notify as well.
 */
#include "accounts/AccountList.h"

#include <iterator>
#include <string>
#include <utility>

#include "platform/Error.h"

namespace keyloft {

std::size_t AccountList::Index(int r) const {
  if (r < 1 || r > Count())
    throw Error(kErrSubscriptOutOfRange, "Row " + std::to_string(r) + " does not exist; the account list has " +
                                             std::to_string(Count()) + " rows.");
  // Row 1 is element 0.
  return static_cast<std::size_t>(r - 1);
}

const AccountRow& AccountList::Row(int r) const { return rows_[Index(r)]; }

void AccountList::Append(std::vector<AccountRow> rows) {
  if (rows.empty()) return;
  const int first = Count() + 1;
  const int last = Count() + static_cast<int>(rows.size());
  Tell([&](Observer& o) { o.RowsAboutToBeAppended(first, last); });
  const bool wasEmpty = rows_.empty();
  if (wasEmpty) {
    // An empty list takes the whole vector instead of moving its rows one by one.
    rows_ = std::move(rows);
  } else {
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  Tell([](Observer& o) { o.RowsAppended(); });
  // This comes after RowsAppended, so observers have the rows before SelectedRow points at row 1.
  if (wasEmpty) {
    SetRowCommandsEnabled(true);
    SetSelectedRow(1);
  }
}

void AccountList::Append(AccountRow row) {
  std::vector<AccountRow> one;
  one.push_back(std::move(row));
  Append(std::move(one));
}

void AccountList::Replace(int r, AccountRow row) {
  // Index throws for a bad r before anything is assigned, so no observer is told.
  rows_[Index(r)] = std::move(row);
  Tell([&](Observer& o) { o.RowReplaced(r); });
}

void AccountList::Remove(int r) {
  const std::size_t i = Index(r);
  // Observers are told before the erase, so they can still read row r.
  Tell([&](Observer& o) { o.RowAboutToBeRemoved(r); });
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
  Tell([](Observer& o) { o.RowRemoved(); });
}

void AccountList::SetSelectedRow(int r) {
  selectedRow_ = r;
  Tell([&](Observer& o) { o.SelectedRowChanged(r); });
}

void AccountList::ItemClick(int r) {
  SetSelectedRow(r);
  SetRowCommandsEnabled(true);
}

void AccountList::SetRowCommandsEnabled(bool enabled) {
  rowCommandsEnabled_ = enabled;
  Tell([&](Observer& o) { o.RowCommandsChanged(enabled); });
}

void AccountList::WipeTexts() {
  // Observers are not told of the wipe.
  for (AccountRow& row : rows_) row.Wipe();
}

}  // namespace keyloft
