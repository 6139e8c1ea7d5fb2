#pragma once

#include <QAbstractTableModel>

#include "accounts/AccountFilter.h"
#include "accounts/AccountList.h"

namespace keyloft {

// Shows the account list in an item view: six columns, one row per account
// that the filter shows, the texts read from the list when they are drawn. Passwords show as a fixed
// run of dots, which does not tell their length, until they are revealed.
class AccountTableModel : public QAbstractTableModel, private AccountFilter::Observer {
 public:
  AccountTableModel(const AccountList& list, AccountFilter& filter, QObject* parent = nullptr);
  ~AccountTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void SetShowPasswords(bool show);
  // True while the shown rows come and go, so the window can tell the view's
  // own moves of its current row from the user's.
  bool ChangingRows() const { return changingRows_; }

 private:
  void RowsAboutToBeShown(int first, int last) override;
  void RowsShown() override;
  void RowAboutToBeHidden(int v) override;
  void RowHidden() override;
  void RowReplaced(int v) override;
  void AboutToRefilter() override;
  void Refiltered() override;

  const AccountList& list_;
  AccountFilter& filter_;
  bool showPasswords_ = false;
  bool changingRows_ = false;
};

}  // namespace keyloft
