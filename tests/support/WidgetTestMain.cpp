// Entry point of the widget tests: no display is needed, and the real home
// folder and desktop settings are never touched, since HOME and the XDG
// folders point at a fresh temporary folder before Qt starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

int main(int argc, char** argv) {
  keyloft::test::TempFolder home;
  const auto set = [&](const char* name, const std::filesystem::path& p) {
    std::filesystem::create_directories(p);
    setenv(name, p.c_str(), 1);
  };
  set("HOME", home.path());
  set("XDG_CONFIG_HOME", home.path() / "config");
  set("XDG_DATA_HOME", home.path() / "data");
  set("XDG_CACHE_HOME", home.path() / "cache");
  set("XDG_STATE_HOME", home.path() / "state");
  set("XDG_RUNTIME_DIR", home.path() / "runtime");
  std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
