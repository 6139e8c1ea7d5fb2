#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "accounts/IdleLock.h"
#include "platform/qt/ScreenLockWatch.h"

class QWidget;

namespace keyloft {

// What locks the account window by itself: a number of minutes without
// keyboard or mouse input anywhere in the program (0: never), and the
// desktop locking the screen. Either runs `lock`. The clock can be set, so
// that a test need not wait.
class LockTriggers : public QObject {
 public:
  using Clock = IdleLock::Clock;
  LockTriggers(QWidget& window, int minutes, std::function<void()> lock,
               std::function<Clock::time_point()> now = Clock::now);
  ~LockTriggers() override;

  // The user has just set a new number of minutes.
  void SetMinutes(int minutes);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Waits out the time left, or locks when there is none.
  void Wait();

  std::function<void()> lock_;
  std::function<Clock::time_point()> now_;
  IdleLock idle_;
  QTimer idleTimer_;
  ScreenLockWatch screen_;
};

}  // namespace keyloft
