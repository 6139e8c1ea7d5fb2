#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace keyloft::os {

// The installation-wide writer lock. Every operation that writes, renames or
// removes anything in the `db` folder, or writes the `id` file, holds it for
// its whole run, in every Keyloft process of the installation, so that one
// writer works at a time. It is an advisory lock on a file in the `db`
// folder, released when the object goes, and by the system when the process
// ends, so a killed process never leaves it held. It is not re-entrant: an
// operation takes it once, at its start.
//
// Every function that changes the `db` folder or the `id` file takes a
// `const InstallationLock&`, so that only a caller that holds the lock can
// call it.
class InstallationLock {
 public:
  static constexpr std::chrono::milliseconds kPatience{5000};
  // Waits up to `patience` for the lock; a kErrPermissionDenied Error that
  // says another Keyloft window holds it when the time runs out.
  explicit InstallationLock(const std::filesystem::path& dbFolder, std::chrono::milliseconds patience = kPatience);
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;
  ~InstallationLock();

 private:
  std::intptr_t handle_;        // the lock file's
  std::intptr_t folderHandle_;  // the `db` folder's, where the system has one
};
// The lock file's name in the `db` folder; never a user number.
inline constexpr char kLockFileName[] = "keyloft.lock";
inline constexpr char kLockBusyMessage[] =
    "Another Keyloft window or the importer is changing the user files of this installation. Nothing was "
    "changed; please try again in a moment.";

}  // namespace keyloft::os
