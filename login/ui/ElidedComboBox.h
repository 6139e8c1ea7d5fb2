#pragma once

#include <QComboBox>

namespace keyloft {

// A combo box that, closed, ends a text too long for it with "…" instead of
// cutting it off mid-letter, as its open list does.
class ElidedComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace keyloft
