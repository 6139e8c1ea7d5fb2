#pragma once

#include <chrono>
#include <optional>

namespace keyloft {

// When the account window locks for want of keyboard and mouse input: once
// `minutes` have passed since the last input; 0 minutes never. The window
// passes the time of every input and asks how long to wait whenever its
// timer runs out, so the clock is the caller's and nothing here waits.
class IdleLock {
 public:
  using Clock = std::chrono::steady_clock;

  IdleLock(int minutes, Clock::time_point now) : minutes_(minutes), lastInput_(now) {}

  void Input(Clock::time_point now) { lastInput_ = now; }
  // A new number of minutes, counted from `now`: the user has just set it.
  void SetMinutes(int minutes, Clock::time_point now);

  // The time left until the lock: zero once it is due; nothing when locking
  // is off.
  std::optional<Clock::duration> Remaining(Clock::time_point now) const;

 private:
  int minutes_;
  Clock::time_point lastInput_;
};

}  // namespace keyloft
