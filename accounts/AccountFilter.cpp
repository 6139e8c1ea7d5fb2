/*
 * Keeps shown_, the sorted numbers of the list rows that match the folded find text, and keeps it
 * current by observing the AccountList. Each list change comes as a pair. The first half records
 * the row in changing_ and announces a shown row about to go. The second half updates shown_ and
 * announces the result, so the halves must arrive in that order. SetText refilters inside
 * AboutToRefilter and Refiltered. Each change that may move the selection ends with
 * SelectionChanged.
 */
#include "accounts/AccountFilter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "platform/Error.h"

namespace keyloft {
namespace {

// Password and notes are left out here, so their text never makes a row match.
constexpr std::array<Column, 4> kSearched = {Column::Title, Column::UserName, Column::Email, Column::Website};

}  // namespace

bool RowMatches(const AccountRow& row, std::string_view folded) {
  if (folded.empty()) return true;
  std::string cell;
  for (Column c : kSearched) {
    const std::string_view text = row[c];
    // A cell shorter than the find text cannot contain it, so it is not folded.
    if (text.size() < folded.size()) continue;
    FoldCaseInto(text, cell);
    if (cell.find(folded) != std::string::npos) return true;
  }
  return false;
}

AccountFilter::AccountFilter(AccountList& list) : list_(list) {
  // The text starts empty, so every row from 1 to Count() is shown.
  for (int r = 1; r <= list_.Count(); ++r) shown_.push_back(r);
  list_.AddObserver(*this);
}

AccountFilter::~AccountFilter() { list_.RemoveObserver(*this); }

void AccountFilter::SetText(std::string_view text) {
  std::string folded = FoldCase(text);
  // When the folded text has not changed, nothing is refiltered and no observer is told.
  if (folded == folded_) return;
  // A text that holds the one before can only match rows shown now.
  const bool narrowing = folded.find(folded_) != std::string::npos;
  Tell([](Observer& o) { o.AboutToRefilter(); });
  folded_ = std::move(folded);
  std::vector<int> shown;
  if (narrowing) {
    // copy_if keeps shown_ in order, so it stays increasing.
    std::ranges::copy_if(shown_, std::back_inserter(shown), [this](int r) { return Matches(r); });
  } else {
    for (int r = 1; r <= list_.Count(); ++r)
      if (Matches(r)) shown.push_back(r);
  }
  shown_ = std::move(shown);
  Tell([](Observer& o) { o.Refiltered(); });
  Tell([](Observer& o) { o.SelectionChanged(); });
}

int AccountFilter::ListRow(int v) const {
  if (v < 1 || v > Count())
    throw Error(kErrSubscriptOutOfRange, "Row " + std::to_string(v) + " is not shown; the account list shows " +
                                             std::to_string(Count()) + " rows.");
  return shown_[static_cast<std::size_t>(v - 1)];
}

std::vector<int>::const_iterator AccountFilter::Position(int r) const {
  // On the sorted shown_, this gives r itself when shown, otherwise the place where r would be
  // inserted.
  return std::lower_bound(shown_.begin(), shown_.end(), r);
}

int AccountFilter::ShownRow(int r) const {
  const auto at = Position(r);
  // With shown_ {2, 5, 9}, ShownRow(5) is 2 and ShownRow(6) is 0.
  return at != shown_.end() && *at == r ? static_cast<int>(at - shown_.begin()) + 1 : 0;
}

bool AccountFilter::RowCommandsEnabled() const {
  return list_.RowCommandsEnabled() && ShownRow(list_.SelectedRow()) > 0;
}

// Only the first new row is kept; RowsAppended scans from it to the list's end once the rows are
// in.
void AccountFilter::RowsAboutToBeAppended(int first, int) { changing_ = first; }

void AccountFilter::RowsAppended() {
  std::vector<int> matching;
  for (int r = changing_; r <= list_.Count(); ++r)
    if (Matches(r)) matching.push_back(r);
  if (matching.empty()) return;
  // New list rows number above every shown row, so their matches go at the end and the order
  // holds.
  const int first = Count() + 1;
  Tell([&](Observer& o) { o.RowsAboutToBeShown(first, first + static_cast<int>(matching.size()) - 1); });
  shown_.insert(shown_.end(), matching.begin(), matching.end());
  Tell([](Observer& o) { o.RowsShown(); });
}

void AccountFilter::RowAboutToBeRemoved(int r) {
  changing_ = r;
  // The view is told while shown row v still exists.
  if (const int v = ShownRow(r)) Tell([v](Observer& o) { o.RowAboutToBeHidden(v); });
}

void AccountFilter::RowRemoved() {
  // shown_ still holds the old numbers here, so ShownRow(changing_) finds the removed row if it
  // was shown.
  const bool wasShown = ShownRow(changing_) > 0;
  // Turns the const position into a mutable iterator at the same place.
  auto behind = shown_.begin() + (Position(changing_) - shown_.cbegin());
  if (wasShown) behind = shown_.erase(behind);
  // The list rows behind the removed one have moved up by one.
  for (; behind != shown_.end(); ++behind) --*behind;
  if (wasShown) Tell([](Observer& o) { o.RowHidden(); });
  Tell([](Observer& o) { o.SelectionChanged(); });
}

void AccountFilter::RowReplaced(int r) {
  const int v = ShownRow(r);
  // A shown row that still matches is replaced, and one that no longer matches is hidden. A hidden
  // row that now matches is shown. Otherwise no row changes.
  if (v > 0 && Matches(r)) {
    Tell([v](Observer& o) { o.RowReplaced(v); });
  } else if (v > 0) {
    Hide(r);
  } else if (Matches(r)) {
    Show(r);
  }
  Tell([](Observer& o) { o.SelectionChanged(); });
}

void AccountFilter::Show(int r) {
  const auto at = Position(r);
  // v is the shown place r takes, counted from 1.
  const int v = static_cast<int>(at - shown_.cbegin()) + 1;
  Tell([v](Observer& o) { o.RowsAboutToBeShown(v, v); });
  shown_.insert(at, r);
  Tell([](Observer& o) { o.RowsShown(); });
}

void AccountFilter::Hide(int r) {
  const int v = ShownRow(r);
  Tell([v](Observer& o) { o.RowAboutToBeHidden(v); });
  shown_.erase(Position(r));
  Tell([](Observer& o) { o.RowHidden(); });
}

void AccountFilter::RowCommandsChanged(bool) {
  Tell([](Observer& o) { o.SelectionChanged(); });
}

void AccountFilter::SelectedRowChanged(int) {
  Tell([](Observer& o) { o.SelectionChanged(); });
}

}  // namespace keyloft
