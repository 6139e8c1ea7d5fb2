#pragma once

#include <chrono>

namespace keyloft {

// `DBLClick`: a double-click on the account list opens the edit-account dialog
// only when it follows an item click within 250 ms, whatever the system's own
// double-click time. The flag is false when the window loads and true from an
// item click until 250 ms later; the window passes the time of each event, so
// no timer has to clear it.
class DoubleClickGate {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{250};

  void ItemClicked(Clock::time_point now) {
    dblClick_ = true;
    clickedAt_ = now;
  }
  bool DBLClick(Clock::time_point now) const { return dblClick_ && now - clickedAt_ < kInterval; }

 private:
  bool dblClick_ = false;
  Clock::time_point clickedAt_{};
};

}  // namespace keyloft
