#pragma once

#include <filesystem>

namespace keyloft::os {

// The error number of a path that names nothing, the same on every system:
// kErrPathNotFound when a part of the path that should be a folder is a file,
// else kErrFileNotFound (a missing folder included).
int MissingPathNumber(const std::filesystem::path& path);

}  // namespace keyloft::os
