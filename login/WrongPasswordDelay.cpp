/*
 * Counts wrong passwords for each key in a map behind one mutex and turns the count into a pause.
 * PauseBefore reads the count, Wrong raises it up to a cap, and Right erases it.
 */
#include "login/WrongPasswordDelay.h"

#include <algorithm>

namespace keyloft {
namespace {

constexpr int kFreeTries = 3;
constexpr std::chrono::milliseconds kFirstPause{1000};
constexpr std::chrono::milliseconds kLongestPause{30000};
// Wrong tries beyond these add nothing: the pause has reached its longest.
constexpr int kCountedTries = kFreeTries + 5;

}  // namespace

std::chrono::milliseconds WrongPasswordDelay::PauseBefore(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = wrongTries_.find(key);
  if (found == wrongTries_.end() || found->second < kFreeTries) return std::chrono::milliseconds{0};
  // With 5 wrong tries the shift is 5 - 3 = 2, giving 1000 ms * 4 = 4 s. At the cap of 8 tries,
  // 1000 ms * 32 = 32 s is cut to 30 s.
  return std::min(kFirstPause * (1 << (found->second - kFreeTries)), kLongestPause);
}

void WrongPasswordDelay::Wrong(const std::string& key) {
  const std::lock_guard lock(mutex_);
  int& tries = wrongTries_[key];
  tries = std::min(tries + 1, kCountedTries);
}

void WrongPasswordDelay::Right(const std::string& key) {
  const std::lock_guard lock(mutex_);
  wrongTries_.erase(key);
}

}  // namespace keyloft
