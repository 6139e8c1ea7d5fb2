#pragma once

#include <filesystem>

namespace keyloft {

// Starts another program without waiting for it: it runs on after this
// process ends. Whether it started is not reported back.
class ProgramStart {
 public:
  virtual ~ProgramStart() = default;
  // Starts `program` without arguments, in `workingFolder`.
  virtual void StartDetached(const std::filesystem::path& program, const std::filesystem::path& workingFolder) = 0;
};

}  // namespace keyloft
