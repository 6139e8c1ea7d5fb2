#pragma once

#include <QAbstractTableModel>

#include "accounts/AccountList.h"

namespace keyloft {

// Shows the account list in an item view: six columns, one row per account,
// the texts read from the list when they are drawn. Passwords show as a fixed
// run of dots, which does not tell their length, until they are revealed.
class AccountTableModel : public QAbstractTableModel, private AccountList::Observer {
 public:
  explicit AccountTableModel(AccountList& list, QObject* parent = nullptr);
  ~AccountTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void SetShowPasswords(bool show);
  // True while the list adds or removes rows, so the window can tell the
  // view's own moves of its current row from the user's.
  bool ChangingRows() const { return changingRows_; }

 private:
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended() override;
  void RowAboutToBeRemoved(int r) override;
  void RowRemoved() override;
  void RowReplaced(int r) override;

  AccountList& list_;
  bool showPasswords_ = false;
  bool changingRows_ = false;
};

}  // namespace keyloft
