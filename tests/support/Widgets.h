#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace keyloft::test {

// The child of `in` with this object name, which the test expects to exist.
template <typename T>
T* Find(const QObject* in, const char* name) {
  auto* child = in->findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The object names of the first `count` widgets that have the focus in
// `window` while Tab is pressed, starting with the one that has it now.
inline std::vector<std::string> TabWalk(QWidget* window, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    QWidget* focus = window->focusWidget();
    if (focus == nullptr) break;
    names.push_back(focus->objectName().toStdString());
    if (i + 1 < count) QTest::keyClick(focus, Qt::Key_Tab);
  }
  return names;
}

}  // namespace keyloft::test
