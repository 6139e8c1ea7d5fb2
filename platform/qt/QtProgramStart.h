#pragma once

#include "platform/ProgramStart.h"

namespace keyloft {

// Starts programs through Qt, detached from this process.
class QtProgramStart : public ProgramStart {
 public:
  void StartDetached(const std::filesystem::path& program, const std::filesystem::path& workingFolder) override;
};

}  // namespace keyloft
