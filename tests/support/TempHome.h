#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"

namespace keyloft::test {

// Points HOME and the XDG folders at a fresh temporary folder for as long as
// the object lives, so that nothing a program writes for the desktop (file
// types, settings) reaches the real home folder; the earlier values come back
// when it goes. Made before Qt starts.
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
  ~TempHome() {
    for (const auto& [name, value] : earlier_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return home_.path(); }

 private:
  void Set(const char* name, const std::filesystem::path& p) {
    const char* earlier = std::getenv(name);
    earlier_.emplace_back(name, earlier ? std::optional<std::string>(earlier) : std::nullopt);
    std::filesystem::create_directories(p);
    setenv(name, p.c_str(), 1);
  }

  TempFolder home_;
  std::vector<std::pair<const char*, std::optional<std::string>>> earlier_;
};

}  // namespace keyloft::test
