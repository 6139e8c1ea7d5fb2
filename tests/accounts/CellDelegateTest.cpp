#include "accounts/ui/CellDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace keyloft {
namespace {

// A list laid out as the account list is, with texts that fit, texts that
// must be cut with an ellipsis, accented and empty texts; drawn once with the
// standard delegate and once with CellDelegate, in the states a cell can be
// in. The pictures must be the same, pixel for pixel.
class CellDelegateTest : public testing::Test {
 protected:
  CellDelegateTest() {
    const char* const rows[][3] = {
        {"Mail", "someone@example.org", "https://www.example.org/a/rather/long/address"},
        {"Bank", "", "Ünïcödé € Œuvre — ‰ ƒ"},
        {"A title far too long for its narrow column", "me", "W"},
    };
    for (const auto& row : rows) {
      QList<QStandardItem*> items;
      for (const char* text : row) items.append(new QStandardItem(QString::fromUtf8(text)));
      model_.appendRow(items);
    }
  }

  // The picture of the list as the account list sets it up, with
  // `delegate`, once `set` has put it in the state to draw.
  QImage Picture(QAbstractItemDelegate* delegate, void (*set)(QTableView&)) {
    QTableView view;
    view.setModel(&model_);
    view.setItemDelegate(delegate);
    delegate->setParent(&view);
    view.setShowGrid(false);
    view.setWordWrap(false);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < 3; ++c) view.horizontalHeader()->resizeSection(c, c == 0 ? 90 : 140);
    view.resize(420, 160);
    view.show();
    QApplication::processEvents();
    set(view);
    QApplication::processEvents();
    return view.viewport()->grab().toImage();
  }

  QStandardItemModel model_;
};

TEST_F(CellDelegateTest, DrawsTheSamePixelsAsTheStandardDelegate) {
  struct Case {
    const char* state;
    void (*set)(QTableView&);
  };
  const Case cases[] = {
      {"plain", [](QTableView&) {}},
      {"a row selected, its cell current and focused",
       [](QTableView& v) {
         v.setFocus();
         v.selectRow(1);
         v.setCurrentIndex(v.model()->index(1, 2));
       }},
      {"a row selected, the list not focused", [](QTableView& v) { v.selectRow(0); }},
      {"disabled",
       [](QTableView& v) {
         v.selectRow(2);
         v.setEnabled(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const QImage expected = Picture(new QStyledItemDelegate, c.set);
    const QImage drawn = Picture(new CellDelegate, c.set);
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_TRUE(drawn == expected);
  }
}

}  // namespace
}  // namespace keyloft
