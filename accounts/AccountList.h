#pragma once

#include <cstdint>
#include <vector>

#include "accounts/AccountRow.h"

namespace keyloft {

// The account list of the account window: one row per account record, row r
// (from 1) showing record r + 1 of the user file, in record order. It also
// holds SelectedRow, the row on which the row commands act, and whether the
// ten row commands are enabled. The window mirrors it through an Observer.
class AccountList {
 public:
  // Told of every change; the row changes come in pairs around the change,
  // as item views need them.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void RowsAboutToBeAppended(int /*first*/, int /*last*/) {}
    virtual void RowsAppended() {}
    virtual void RowAboutToBeRemoved(int /*r*/) {}
    virtual void RowRemoved() {}
    virtual void RowReplaced(int /*r*/) {}
    virtual void RowCommandsChanged(bool /*enabled*/) {}
    virtual void SelectedRowChanged(int /*r*/) {}
  };

  void AddObserver(Observer& observer) { observers_.push_back(&observer); }
  void RemoveObserver(Observer& observer) { std::erase(observers_, &observer); }

  int Count() const { return static_cast<int>(rows_.size()); }
  // Row r, from 1 to Count().
  const AccountRow& Row(int r) const;
  // Every row in order: row r is element r - 1.
  const std::vector<AccountRow>& Rows() const { return rows_; }

  // Appends rows in order; the first new row is Count() + 1. The first rows
  // of an empty list enable the row commands, and row 1 becomes SelectedRow.
  void Append(std::vector<AccountRow> rows);
  void Append(AccountRow row);
  void Replace(int r, AccountRow row);
  // Removes row r; the rows behind it move up by one.
  void Remove(int r);

  int SelectedRow() const { return selectedRow_; }
  void SetSelectedRow(int r);

  // The user clicked row r (or moved to it with the keyboard): it becomes
  // SelectedRow and the row commands are enabled.
  void ItemClick(int r);

  // Overwrites the texts of every row with zeros, where they lie: the window
  // that shows them is going.
  void WipeTexts();

  bool RowCommandsEnabled() const { return rowCommandsEnabled_; }
  // All ten row commands change together, in one step.
  void SetRowCommandsEnabled(bool enabled);

 private:
  std::size_t Index(int r) const;
  template <typename F>
  void Tell(F f) const {
    for (Observer* o : observers_) f(*o);
  }

  std::vector<AccountRow> rows_;
  int selectedRow_ = 0;
  bool rowCommandsEnabled_ = false;
  std::vector<Observer*> observers_;
};

}  // namespace keyloft
