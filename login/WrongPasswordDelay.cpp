#include "login/WrongPasswordDelay.h"

#include <algorithm>

namespace keyloft {

std::chrono::milliseconds WrongPasswordDelay::PauseBefore(const std::string& user) const {
  const auto found = wrongTries_.find(user);
  const int wrong = found == wrongTries_.end() ? 0 : found->second;
  if (wrong < 3) return std::chrono::milliseconds(0);
  const int doublings = std::min(wrong - 3, 5);
  return std::min(std::chrono::milliseconds(1000 << doublings), std::chrono::milliseconds(30000));
}

void WrongPasswordDelay::Wrong(const std::string& user) { ++wrongTries_[user]; }

void WrongPasswordDelay::Right(const std::string& user) { wrongTries_.erase(user); }

}  // namespace keyloft
