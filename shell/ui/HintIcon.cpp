/*
 * Ties a window and its hint icon to `hint_` through event filters on both widgets and one
 * repeating timer. A left click released on the icon shows the hint at once, and each tick of the
 * timer shows it again. Mouse moves over the window tell `hint_` whether the pointer is over the
 * icon or over the window's bare surface. After each move the timer is started or stopped to match
 * `hint_.TimerOn()`.
 */
#include "shell/ui/HintIcon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "shell/ui/QtTooltips.h"

namespace keyloft {

HintIcon::HintIcon(QWidget* window, QLabel* icon, TooltipWindows& tooltips, std::chrono::milliseconds interval,
                   std::function<std::string()> hintText)
    : QObject(window),
      window_(window),
      icon_(icon),
      hint_(tooltips, HandleOf(window), HandleOf(icon)),
      timer_(new QTimer(this)),
      hintText_(std::move(hintText)) {
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(interval);
  // Each tick calls `hintText_` again, so the balloon shows the hint of that moment.
  connect(timer_, &QTimer::timeout, this, &HintIcon::Show);
  window_->setMouseTracking(true);
  icon_->setMouseTracking(true);
  window_->installEventFilter(this);
  icon_->installEventFilter(this);
}

bool HintIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == icon_ && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A press on the icon that is released outside it does not show the hint.
    if (mouse->button() == Qt::LeftButton && icon_->rect().contains(mouse->position().toPoint())) Show();
  } else if (watched == window_ && event->type() == QEvent::MouseMove) {
    // Moves over the icon reach the window too, since the icon takes none.
    const QWidget* under = window_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // `childAt` gives null only over the window's own surface; moves over other child widgets
    // report neither case.
    if (under == icon_)
      hint_.MouseOverIcon();
    else if (under == nullptr)
      hint_.MouseOverBareSurface();
    FollowTimer();
  }
  // The base filter's result is returned, so these events still reach the widgets.
  return QObject::eventFilter(watched, event);
}

void HintIcon::Show() { hint_.Show(hintText_()); }

void HintIcon::FollowTimer() {
  if (!hint_.TimerOn())
    timer_->stop();
  else if (!timer_->isActive())
    timer_->start();
}

}  // namespace keyloft
