#include "accounts/ui/LockTriggers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace keyloft {

LockTriggers::LockTriggers(QWidget& window, int minutes, std::function<void()> lock,
                           std::function<Clock::time_point()> now)
    : QObject(&window),
      lock_(std::move(lock)),
      now_(std::move(now)),
      idle_(minutes, now_()),
      idleTimer_(this),
      screen_(window, [this] { lock_(); }) {
  idleTimer_.setObjectName(QStringLiteral("idleTimer"));
  idleTimer_.setSingleShot(true);
  connect(&idleTimer_, &QTimer::timeout, this, [this] { Wait(); });
  // Input only moves the time of the last input; the timer looks at it when
  // it runs out, so a busy mouse costs no timer restarts.
  QCoreApplication::instance()->installEventFilter(this);
  Wait();
}

LockTriggers::~LockTriggers() { QCoreApplication::instance()->removeEventFilter(this); }

void LockTriggers::SetMinutes(int minutes) {
  idle_.SetMinutes(minutes, now_());
  idleTimer_.stop();
  Wait();
}

bool LockTriggers::eventFilter(QObject* watched, QEvent* event) {
  // Only what comes from the window system is the user's input; events that
  // the program sends itself are not.
  if (!event->spontaneous()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: idle_.Input(now_()); break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void LockTriggers::Wait() {
  const auto remaining = idle_.Remaining(now_());
  if (!remaining) return;
  if (*remaining == Clock::duration::zero()) {
    lock_();
    return;
  }
  idleTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(*remaining));
}

}  // namespace keyloft
