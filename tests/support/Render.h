#pragma once

#include <QApplication>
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

}  // namespace keyloft::test
