#include "accounts/ui/CellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace keyloft {

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The style places the focus frame around the text it lays out itself:
  // the one cell with the focus is drawn the standard way.
  if (option.state & QStyle::State_HasFocus) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QWidget* widget = cell.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The style draws the cell without its text: its background and highlight.
  const QString text = cell.text;
  cell.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  if (text.isEmpty()) return;

  // The text, one line, as the style places it in a cell without check box
  // or icon: inside the focus frame's margin, aligned in the cell, elided
  // when it is too wide.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
  QTextOption textOption;
  textOption.setWrapMode(QTextOption::ManualWrap);
  textOption.setTextDirection(cell.direction);
  textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
  QTextLayout layout(text, cell.font);
  layout.setTextOption(textOption);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(textRect.width());
  layout.endLayout();
  const bool elided = line.naturalTextWidth() > textRect.width();
  const QRect place = QStyle::alignedRect(cell.direction, cell.displayAlignment,
                                          QSize(textRect.width(), static_cast<int>(line.height())), textRect);

  QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(cell.state & QStyle::State_Active)) group = QPalette::Inactive;
  painter->save();
  painter->setClipRect(cell.rect);
  painter->setPen(
      cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  if (elided) {
    painter->setFont(cell.font);
    painter->drawText(QPointF(place.left() + line.x(), place.top() + line.y() + line.ascent()),
                      QFontMetrics(cell.font).elidedText(text, cell.textElideMode, textRect.width()));
  } else {
    line.draw(painter, place.topLeft());
  }
  painter->restore();
}

}  // namespace keyloft
