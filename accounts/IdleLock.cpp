/*
 * Tracks when the idle lock is due, from the minutes setting and the time of the last input. A
 * setting of zero or less turns it off.
 */
#include "accounts/IdleLock.h"

namespace keyloft {

void IdleLock::SetMinutes(int minutes, Clock::time_point now) {
  minutes_ = minutes;
  lastInput_ = now;
}

std::optional<IdleLock::Clock::duration> IdleLock::Remaining(Clock::time_point now) const {
  if (minutes_ <= 0) return std::nullopt;
  const Clock::time_point due = lastInput_ + std::chrono::minutes(minutes_);
  // Once the lock is due, this gives zero instead of a negative duration.
  return now >= due ? Clock::duration::zero() : due - now;
}

}  // namespace keyloft
