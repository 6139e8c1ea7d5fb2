/*
 * Chooses the error number for a missing path from the nearest existing part above it: a folder
 * there gives kErrFileNotFound, a file gives kErrPathNotFound.
 */
#include "platform/OsErrors.h"

#include <system_error>

#include "platform/Error.h"

namespace keyloft::os {

int MissingPathNumber(const std::filesystem::path& path) {
  // The nearest part of the path that exists decides.
  for (auto folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(status))
      return std::filesystem::is_directory(status) ? kErrFileNotFound : kErrPathNotFound;
    // A root is its own parent, so the walk stops there instead of looping forever.
    if (folder == folder.parent_path()) break;
  }
  return kErrFileNotFound;
}

}  // namespace keyloft::os
