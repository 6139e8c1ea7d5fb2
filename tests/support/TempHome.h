#pragma once

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempFolder.h"

namespace keyloft::test {

// Points HOME and the XDG folders at a fresh temporary folder for as long as
// the object lives, so that nothing a program writes for the desktop (file
// types, settings) reaches the real home folder. Made before Qt starts.
class TempHome {
 public:
  TempHome() {
    Set("HOME", home_.path());
    Set("XDG_CONFIG_HOME", home_.path() / "config");
    Set("XDG_DATA_HOME", home_.path() / "data");
    Set("XDG_CACHE_HOME", home_.path() / "cache");
    Set("XDG_STATE_HOME", home_.path() / "state");
    Set("XDG_RUNTIME_DIR", home_.path() / "runtime");
    std::filesystem::permissions(home_.path() / "runtime", std::filesystem::perms::owner_all);
  }

 private:
  static void Set(const char* name, const std::filesystem::path& p) {
    std::filesystem::create_directories(p);
    setenv(name, p.c_str(), 1);
  }

  TempFolder home_;
};

}  // namespace keyloft::test
