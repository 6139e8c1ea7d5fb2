// The program's background work: a key derivation runs on a helper thread
// while the window thread goes on handling its events, except the user's
// input, which arrives once the work is done.
#include "platform/qt/QtBackgroundWork.h"

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QInputDevice>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Error.h"

namespace keyloft::test {
namespace {

using namespace std::chrono_literals;

// Waits on the work's thread until `flag` is set, 30 s at most: a window
// thread that handles no events fails the test instead of hanging it.
bool WaitFor(const std::atomic<bool>& flag) {
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!flag && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  return flag;
}

// Counts the key presses it receives; read on the work's thread too.
class KeyCounter : public QWidget {
 public:
  std::atomic<int> presses = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++presses; }
};

TEST(QtBackgroundWork, TheWindowThreadHandlesEventsWhileTheWorkRunsOnAnother) {
  QtBackgroundWork background;
  std::atomic<bool> fired = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
  timer.start(10ms);
  std::thread::id worker;
  bool firedDuringWork = false;
  background.Run(0ms, [&] {
    worker = std::this_thread::get_id();
    firedDuringWork = WaitFor(fired);
  });
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_TRUE(firedDuringWork);
}

// A key pressed during the work would start a second login. The key arrives
// as the desktop delivers it, through the window system's queue; the window
// thread handles what comes after it, and the key only once the work is done.
TEST(QtBackgroundWork, UserInputWaitsUntilTheWorkIsDone) {
  KeyCounter window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QInputDevice::primaryKeyboard();  // made here: Qt objects belong to the window thread
  QtBackgroundWork background;
  int pressesDuringWork = -1;
  background.Run(0ms, [&] {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Returns once the window thread has handled the queue, all but the
    // user's input, as the running loop does.
    QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::ExcludeUserInputEvents);
    pressesDuringWork = window.presses;
  });
  EXPECT_EQ(pressesDuringWork, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.presses == 1; }, 5000));
}

TEST(QtBackgroundWork, WhatTheWorkThrowsIsThrownToTheCaller) {
  QtBackgroundWork background;
  try {
    background.Run(0ms, [] { throw Error(kErrInvalidFileFormat, "damaged"); });
    ADD_FAILURE() << "nothing was thrown";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kErrInvalidFileFormat);
    EXPECT_STREQ(e.what(), "damaged");
  }
}

TEST(QtBackgroundWork, ThePauseIsWaitedBeforeTheWork) {
  QtBackgroundWork background;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration startedAfter{};
  background.Run(200ms, [&] { startedAfter = std::chrono::steady_clock::now() - start; });
  EXPECT_GE(startedAfter, 200ms);
}

}  // namespace
}  // namespace keyloft::test
