// The idle lock on a clock the test sets: it is due exactly when the minutes
// have passed since the last input, input starts the wait again, and 0
// minutes never locks.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "accounts/IdleLock.h"

namespace keyloft::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::nanoseconds;
using Clock = IdleLock::Clock;

// Remaining gives the time left until the lock is due: zero once the minutes have passed, however
// long ago, and nullopt when the setting is 0. For example, inputs at 1 and 3 minutes with 5
// minutes set make it due at 8 minutes, so 1 ms before that, 1 ms is left.
TEST(IdleLock, IsDueWhenTheMinutesHavePassedSinceTheLastInput) {
  const Clock::time_point start{std::chrono::hours(1)};
  struct Case {
    const char* what;
    int minutes;
    std::vector<Clock::duration> inputs;  // after the start
    Clock::duration asked;                // after the start
    // nullopt means the lock is never due.
    std::optional<Clock::duration> remaining;
  };
  const Case cases[] = {
      {"at the start", 5, {}, {}, minutes(5)},
      {"a moment before", 5, {}, minutes(5) - nanoseconds(1), nanoseconds(1)},
      {"exactly then", 5, {}, minutes(5), Clock::duration::zero()},
      {"long after", 5, {}, std::chrono::hours(30), Clock::duration::zero()},
      {"input starts the wait again", 5, {minutes(4)}, minutes(5), minutes(4)},
      {"the last input counts", 5, {minutes(1), minutes(3), milliseconds(3500)}, minutes(8), Clock::duration::zero()},
      {"due after the last input", 5, {minutes(1), minutes(3)}, minutes(8) - milliseconds(1), milliseconds(1)},
      {"one minute", 1, {}, minutes(1), Clock::duration::zero()},
      {"the longest setting", 1440, {}, minutes(1439), minutes(1)},
      {"0: never", 0, {}, std::chrono::hours(1000), std::nullopt},
      {"0 with input: never", 0, {minutes(1)}, minutes(1), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh IdleLock for each case, so inputs from one case never carry into the next. Its wait
    // begins at `start`.
    IdleLock idle(c.minutes, start);
    for (const auto input : c.inputs) idle.Input(start + input);
    EXPECT_EQ(idle.Remaining(start + c.asked), c.remaining);
  }
}

// SetMinutes starts the wait again from the time it is given. Set to 2 at minute 4, the lock is
// due at minute 6, so 1 minute is left at minute 5.
TEST(IdleLock, ANewSettingCountsFromWhenItWasSet) {
  const Clock::time_point start{};
  IdleLock idle(5, start);
  idle.SetMinutes(2, start + minutes(4));
  EXPECT_EQ(idle.Remaining(start + minutes(5)), minutes(1));
  EXPECT_EQ(idle.Remaining(start + minutes(6)), Clock::duration::zero());

  // 0 switches the lock off. Switching it on again at minute 60 waits the full 3 minutes from
  // then, with nothing carried over from before.
  idle.SetMinutes(0, start + minutes(6));
  EXPECT_EQ(idle.Remaining(start + minutes(60)), std::nullopt);
  idle.SetMinutes(3, start + minutes(60));
  EXPECT_EQ(idle.Remaining(start + minutes(60)), minutes(3)) << "switched on again: a full wait";
}

}  // namespace
}  // namespace keyloft::test
