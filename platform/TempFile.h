#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/OsFile.h"

namespace keyloft::os {

// A private scratch file for content that is to take the place of a target
// file, made in the target's folder. Where the system can make a file without
// a name (Linux, on file systems that offer O_TMPFILE), it has none until it
// is moved to the target, so a process killed before then leaves nothing
// behind. Elsewhere (Windows, and Linux file systems without O_TMPFILE) it is
// "<target name>.tmp-<16 random hex digits>" beside the target, created
// exclusively, so that no two operations, in one process or in several, ever
// share one; RemoveStaleTempFiles removes those that killed runs left. Until
// it is moved to the target, the target is untouched; if it never is, the
// scratch file is gone when the object goes.
class TempFile {
 public:
  TempFile(const std::filesystem::path& target, Sharing sharing);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  File& file() { return *file_; }

  // Both flush the content to stable storage, put it in the target's place in
  // one atomic step and make the new name durable. Failures name the target.
  void MoveReplacingTarget();
  // A target that exists is never replaced: that is a kErrFileExists error.
  void MoveToNewTarget();

 private:
  // The constructor and Move are each system's own (OsFile_<system>.cpp);
  // the steps of a named scratch file below serve every system.
  void Move(bool replace);

  std::filesystem::path Folder() const;
  // A fresh scratch name beside the target.
  std::filesystem::path ScratchName() const;
  void CreateNamed(Sharing sharing);
  // Closes the named scratch file and renames it to the target.
  void RenameToTarget(bool replace);

  std::filesystem::path target_;
  std::filesystem::path path_;  // the scratch file's name; empty while it has none
  std::unique_ptr<File> file_;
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
