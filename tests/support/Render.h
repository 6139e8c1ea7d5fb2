#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace keyloft::test {

// Draws `widget` into OUTPUT-FOLDER/name.png, once pending events have run,
// and prints the file's path.
inline void SavePng(QWidget* widget, const QString& folder, const char* name) {
  QApplication::processEvents();
  const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  if (!widget->grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
}

// The window with a window of its own above it (a balloon, a popup), as the
// screen shows them, on a plain desktop background.
inline QImage WindowWithPopup(QWidget* window, QWidget* popup) {
  const QRect area = window->frameGeometry().united(popup->geometry()).adjusted(-10, -10, 10, 10);
  QImage image(area.size(), QImage::Format_ARGB32);
  image.fill(QColor(0x3A, 0x6E, 0xA5));
  QPainter p(&image);
  p.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
  p.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
  return image;
}

}  // namespace keyloft::test
