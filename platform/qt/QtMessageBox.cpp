#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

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

}  // namespace keyloft
