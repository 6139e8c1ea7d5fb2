#pragma once

#include <string>

#include "platform/Error.h"

namespace keyloft::cli {

// What klf's exit status tells a script.
enum ExitCode : int {
  kExitDone = 0,
  kExitNothingFound = 1,
  kExitUsage = 2,
  kExitWrongPassword = 3,
  kExitBusy = 4,
  kExitFailed = 5,
};

// A failure that ends the run with its own exit status; its number and
// message go to standard error.
class Failure : public Error {
 public:
  Failure(ExitCode exitCode, int number, const std::string& message) : Error(number, message), exitCode_(exitCode) {}
  ExitCode exitCode() const noexcept { return exitCode_; }

 private:
  ExitCode exitCode_;
};

inline Failure UsageFailure(const std::string& message) { return Failure(kExitUsage, kErrInvalidArgument, message); }

}  // namespace keyloft::cli
