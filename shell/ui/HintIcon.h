#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <QObject>

#include "shell/PasswordHint.h"

class QLabel;
class QTimer;
class QWidget;

namespace keyloft {

// The hint icon of a window and the balloon it shows, pointing at the icon
// from below, where it covers none of the boxes above: a click on the icon
// shows the hint at once; once the mouse has been over the icon, the timer
// `Timer1` shows it at each tick; the mouse over the window's bare surface
// removes it. `hintText` gives the hint of the moment.
class HintIcon : public QObject {
 public:
  HintIcon(QWidget* window, QLabel* icon, TooltipWindows& tooltips, std::chrono::milliseconds interval,
           std::function<std::string()> hintText);

  const PasswordHint& hint() const { return hint_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show();
  // Runs the timer while the hint says so; switching it on while it runs
  // must not restart its interval.
  void FollowTimer();

  QWidget* window_;
  QLabel* icon_;
  PasswordHint hint_;
  QTimer* timer_;
  std::function<std::string()> hintText_;
};

}  // namespace keyloft
