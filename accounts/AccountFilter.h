#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountList.h"
#include "store/FoldCase.h"

namespace keyloft {

// Whether the title, user name, e-mail address or website of `row` contains
// `folded`, a text made by FoldCase, ignoring letter case. Passwords and
// notes are not searched. Every row contains the empty text.
bool RowMatches(const AccountRow& row, std::string_view folded);

// The rows of the account list that the window shows while the user looks for
// an account: those that match the find text, in list order; every row while
// the text is empty. Shown rows are counted from 1 as list rows are, and the
// window maps between the two; SelectedRow and the record numbers stay those
// of the list. It follows every change of the list, so a new or edited
// account shows or not according to the text, and tells its observers (the
// list's view and the window) of each shown row that comes or goes.
class AccountFilter : private AccountList::Observer {
 public:
  // The row changes come in pairs around the change, as item views need them.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void RowsAboutToBeShown(int /*first*/, int /*last*/) {}
    virtual void RowsShown() {}
    virtual void RowAboutToBeHidden(int /*v*/) {}
    virtual void RowHidden() {}
    virtual void RowReplaced(int /*v*/) {}
    virtual void AboutToRefilter() {}
    virtual void Refiltered() {}
    // After any change that may move, show or hide SelectedRow, or change the
    // row commands' state.
    virtual void SelectionChanged() {}
  };

  explicit AccountFilter(AccountList& list);
  ~AccountFilter() override;
  AccountFilter(const AccountFilter&) = delete;
  AccountFilter& operator=(const AccountFilter&) = delete;

  void AddObserver(Observer& observer) { observers_.push_back(&observer); }
  void RemoveObserver(Observer& observer) { std::erase(observers_, &observer); }

  // Shows the rows that contain `text`, ignoring letter case.
  void SetText(std::string_view text);

  int Count() const { return static_cast<int>(shown_.size()); }
  // The list row shown as row v, from 1 to Count().
  int ListRow(int v) const;
  // Where list row r is shown, from 1; 0 when it is not shown.
  int ShownRow(int r) const;

  // Whether the row commands can act: the list has them enabled and the user
  // sees SelectedRow. A command never acts on an account the list hides.
  bool RowCommandsEnabled() const;

 private:
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended() override;
  void RowAboutToBeRemoved(int r) override;
  void RowRemoved() override;
  void RowReplaced(int r) override;
  void RowCommandsChanged(bool enabled) override;
  void SelectedRowChanged(int r) override;

  bool Matches(int r) const { return RowMatches(list_.Row(r), folded_); }
  // Where list row r stands or would stand among the shown rows.
  std::vector<int>::const_iterator Position(int r) const;
  void Show(int r);
  void Hide(int r);
  template <typename F>
  void Tell(F f) const {
    for (Observer* o : observers_) f(*o);
  }

  AccountList& list_;
  std::string folded_;
  // The list rows shown, in increasing order.
  std::vector<int> shown_;
  // The first row the list is appending, or the row it is removing, between
  // its two calls.
  int changing_ = 0;
  std::vector<Observer*> observers_;
};

}  // namespace keyloft
