// The idle lock as the window runs it, on a clock the test sets: keys and the
// mouse anywhere in the program start the wait again, and the timer locks
// once it finds the minutes passed, or waits what is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include "accounts/ui/LockTriggers.h"
#include "tests/support/Widgets.h"

namespace keyloft::test {
namespace {

using std::chrono::minutes;

class LockTriggersTest : public testing::Test {
 protected:
  LockTriggersTest() {
    window_.show();
    other_.show();
  }

  void Start(int lockMinutes) {
    triggers_ = new LockTriggers(
        window_, lockMinutes, [this] { ++locks_; }, [this] { return now_; });
    timer_ = Find<QTimer>(&window_, "idleTimer");
  }

  // The timer runs out now, whatever it was set to.
  void RunOut() {
    timer_->start(0);
    QApplication::processEvents();
  }

  LockTriggers::Clock::time_point now_{std::chrono::hours(1)};
  QWidget window_;
  QLineEdit other_;  // another window of the program
  int locks_ = 0;
  LockTriggers* triggers_ = nullptr;
  QTimer* timer_ = nullptr;
};

TEST_F(LockTriggersTest, InputAnywhereStartsTheWaitAgainAndTheTimerLocksOnceTheMinutesHavePassed) {
  Start(5);
  ASSERT_TRUE(timer_->isActive());
  EXPECT_EQ(timer_->interval(), 5 * 60'000);

  const struct {
    const char* what;
    minutes at;  // since the start
    std::function<void(QLineEdit&)> input;
  } inputs[] = {
      {"a key in another window", minutes(2), [](QLineEdit& w) { QTest::keyClick(&w, Qt::Key_A); }},
      {"a mouse click", minutes(4), [](QLineEdit& w) { QTest::mouseClick(&w, Qt::LeftButton); }},
      {"a mouse move", minutes(6), [](QLineEdit& w) { QTest::mouseMove(&w, QPoint(5, 5)); }},
  };
  const auto start = now_;
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.what);
    now_ = start + input.at;
    input.input(other_);
    now_ = start + input.at + minutes(4);
    RunOut();
    EXPECT_EQ(locks_, 0);
    EXPECT_TRUE(timer_->isActive());
    EXPECT_EQ(timer_->interval(), 60'000) << "the minute that is left";
  }

  now_ = start + minutes(11);
  RunOut();
  EXPECT_EQ(locks_, 1);
  EXPECT_FALSE(timer_->isActive());
}

TEST_F(LockTriggersTest, ZeroMinutesNeverLockAndANewSettingWaitsInFull) {
  Start(0);
  EXPECT_FALSE(timer_->isActive());

  now_ += minutes(30);
  triggers_->SetMinutes(2);
  ASSERT_TRUE(timer_->isActive());
  EXPECT_EQ(timer_->interval(), 2 * 60'000);

  triggers_->SetMinutes(0);
  EXPECT_FALSE(timer_->isActive());
  now_ += minutes(600);
  EXPECT_EQ(locks_, 0);
}

}  // namespace
}  // namespace keyloft::test
