#include "platform/qt/RevealButton.h"

#include <QLineEdit>
#include <QToolButton>
#include <vector>

namespace keyloft {

QToolButton* MakeRevealButton(QWidget* parent, std::initializer_list<QLineEdit*> boxes, const QString& toolTip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("RevealPassword"));
  button->setText(QStringLiteral("Show"));
  button->setToolTip(toolTip);
  button->setCheckable(true);
  for (QLineEdit* box : boxes) box->setEchoMode(QLineEdit::Password);
  QObject::connect(button, &QToolButton::toggled, button, [shown = std::vector<QLineEdit*>(boxes)](bool on) {
    for (QLineEdit* box : shown) box->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
  });
  return button;
}

}  // namespace keyloft
