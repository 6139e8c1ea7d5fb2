// Entry point of the widget tests: no display is needed, and the real home
// folder and desktop settings are never touched, since HOME and the XDG
// folders point at a fresh temporary folder before Qt starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
  keyloft::test::TempHome home;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
