#pragma once

#include <string>

#include "shell/Registry.h"

namespace keyloft {

// The error numbers of RegisterFileType: a file it needs is missing or cannot
// be run, or the type is registered already.
inline constexpr int kErrRegistrationFile = 404;
inline constexpr int kErrAlreadyRegistered = 1;

// Writes the shell's entries for one file type: the class key with the
// description, the extension naming the class, the open command (the quoted
// executable path followed by `commandSuffix`) and the default icon. An icon
// path of "App" means the executable's own first icon.
//
// False, with nothing written, when the executable path or the extension is
// empty, and false when writing the entries fails. A missing executable or
// icon, an executable that cannot be run, or (with `overwrite` false) a class
// that is registered already raise a keyloft::Error before anything is
// written.
bool RegisterFileType(Registry& registry, std::string extension, std::string description, std::string className,
                      std::string executablePath, std::string iconPath, bool overwrite, std::string commandSuffix);

// Whether the path names an ordinary file: not blank, not a folder, not a
// hidden or system file. Any failure of the test gives false.
bool OrdinaryFileExists(const std::string& path);

// Every pair of backslashes becomes one, scanning from the left; where
// backslashes separate folders, this is how RegisterFileType cleans the
// executable path.
std::string CollapseDoubledBackslashes(const std::string& path);

}  // namespace keyloft
