#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace keyloft {

MessageBox::Answer QtMessageBox::Show(const std::string& text, const std::string& title, Buttons buttons) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                  QString::fromStdString(text).replace(QString::fromLatin1(kNewLine), QStringLiteral("\n")),
                  buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  const int clicked = box.exec();
  if (buttons == Buttons::Ok) return Answer::Ok;
  return clicked == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void CloseMessageBoxes(QObject* context, std::function<void()> then) {
  // A box lives until its Show returns: while one is there, its caller waits.
  bool open = false;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
      box->reject();
      open = true;
    }
  }
  if (!open) {
    then();
    return;
  }
  // The box's own event loop ends once this event is handled; the caller
  // may show another box before it returns, which is closed in turn.
  QTimer::singleShot(0, context, [context, then = std::move(then)] { CloseMessageBoxes(context, then); });
}

}  // namespace keyloft
