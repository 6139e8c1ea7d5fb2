/*
 * Adds a checkable eye action inside the first box that switches every given box between masked
 * and clear text and swaps its own icon to match.
 */
#include "platform/qt/RevealAction.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <vector>

namespace keyloft {

QAction* AddRevealAction(std::initializer_list<QLineEdit*> boxes, const QString& toolTip) {
  // The list must hold at least one box: the first is both the action's parent and its host.
  QLineEdit* home = *boxes.begin();
  auto* reveal = new QAction(QIcon(QStringLiteral(":/artwork/eye.svg")), QStringLiteral("Show"), home);
  reveal->setObjectName(QStringLiteral("RevealPassword"));
  reveal->setCheckable(true);
  reveal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  reveal->setToolTip(QStringLiteral("%1 (%2)").arg(toolTip, reveal->shortcut().toString(QKeySequence::NativeText)));
  for (QLineEdit* box : boxes) box->setEchoMode(QLineEdit::Password);
  // The lambda copies the boxes into a vector because the initializer_list's array ends with this
  // call.
  QObject::connect(reveal, &QAction::toggled, reveal, [reveal, shown = std::vector<QLineEdit*>(boxes)](bool on) {
    for (QLineEdit* box : shown) box->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    reveal->setIcon(QIcon(on ? QStringLiteral(":/artwork/eye-hide.svg") : QStringLiteral(":/artwork/eye.svg")));
  });
  home->addAction(reveal, QLineEdit::TrailingPosition);
  return reveal;
}

}  // namespace keyloft
