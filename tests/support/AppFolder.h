#pragma once

#include <filesystem>

#include "shell/KlfFileType.h"
#include "tests/support/TempFolder.h"

namespace keyloft::test {

// A temporary app folder that holds the program files the login window's
// start-up registers with the desktop: an importer that may be run and the
// icon of exported user files.
class AppFolder : public TempFolder {
 public:
  AppFolder() {
    WriteBytes(ImporterProgram(path()), "#!/bin/sh\n");
    std::filesystem::permissions(ImporterProgram(path()), std::filesystem::perms::owner_all);
    WriteBytes(KlfFileIcon(path()), "icon");
  }
};

}  // namespace keyloft::test
