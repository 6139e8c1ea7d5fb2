#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/OsFile.h"

namespace keyloft::os {

// A private scratch file for content that is to take the place of a target
// file: "<target name>.tmp-<16 random hex digits>" beside the target, created
// exclusively, so that no two operations, in one process or in several, ever
// share one. Until it is moved to the target, the target is untouched; if it
// never is, the scratch file is removed when the object goes.
class TempFile {
 public:
  TempFile(const std::filesystem::path& target, Sharing sharing);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  File& file() { return *file_; }
  const std::filesystem::path& path() const { return path_; }

  // Both flush the content to stable storage, rename the scratch file to the
  // target in one atomic step and make the new name durable.
  void MoveReplacingTarget();
  // A target that exists is never replaced: that is a kErrFileExists error.
  void MoveToNewTarget();

 private:
  void Move(bool replace);

  std::filesystem::path target_;
  std::filesystem::path path_;
  std::optional<File> file_;
  bool moved_ = false;
};

// True for the names TempFile gives.
bool IsTempFileName(const std::string& name);

// Removes the scratch files in `folder` that are older than this run of the
// program: what killed runs left behind. The caller holds the installation
// lock, so no other Keyloft process is writing one; a scratch file of this
// run is never touched.
void RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace keyloft::os
