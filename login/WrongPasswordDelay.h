#pragma once

#include <chrono>
#include <map>
#include <string>

namespace keyloft {

// How long a password try waits, per process and per user: after three wrong
// tries for a user the next waits 1 s, then 2, 4, 8, 16, and 30 s from then
// on; a right password starts the count again.
class WrongPasswordDelay {
 public:
  std::chrono::milliseconds PauseBefore(const std::string& user) const;
  void Wrong(const std::string& user);
  void Right(const std::string& user);

 private:
  std::map<std::string, int> wrongTries_;
};

}  // namespace keyloft
