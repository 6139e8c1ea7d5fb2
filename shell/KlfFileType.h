#pragma once

#include <filesystem>

#include "shell/Registry.h"

namespace keyloft {

// The program that opens exported user files, in the app folder.
std::filesystem::path ImporterProgram(const std::filesystem::path& appFolder);
// The icon of exported user files, in the app folder.
std::filesystem::path KlfFileIcon(const std::filesystem::path& appFolder);

// Makes the desktop open ".klf" files with this app folder's importer and
// show them with its icon, replacing any earlier registration. A missing
// importer or icon raises a keyloft::Error.
void RegisterKlfFileType(Registry& registry, const std::filesystem::path& appFolder);

}  // namespace keyloft
