#pragma once

#include <QStyledItemDelegate>

namespace keyloft {

// Draws the cells of the account list as the standard delegate does, with
// the same pixels, but lays out each cell's text once rather than three or
// four times: a list opens and scrolls many cells at a time, and laying out
// text is most of what drawing a cell costs.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace keyloft
