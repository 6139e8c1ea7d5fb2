#pragma once

// Waiting until a window has drawn what a user is to see, for the benchmark
// programs that time windows.
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <utility>

namespace keyloft::bench {

using DrawnWidget = std::function<bool(const QWidget& painted)>;

// Runs `command` and then the event loop until a widget for which `drawn`
// holds has handled a paint event, and the events queued meanwhile (the rest
// of that paint of its window) have run too; false when that did not happen
// within `patience`. The paint is watched from before the command, so one
// that the command makes at once counts too.
inline bool DoUntilDrawn(const std::function<void()>& command, DrawnWidget drawn,
                         std::chrono::milliseconds patience = std::chrono::seconds(30)) {
  class PaintWatch : public QObject {
   public:
    PaintWatch(DrawnWidget drawn, QEventLoop& loop) : drawn_(std::move(drawn)), loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::Paint || seen) return false;
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && drawn_(*widget)) {
        seen = true;
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
      }
      return false;
    }
    bool seen = false;

   private:
    DrawnWidget drawn_;
    QEventLoop& loop_;
  };
  QEventLoop loop;
  PaintWatch watch(std::move(drawn), loop);
  qApp->installEventFilter(&watch);
  QTimer::singleShot(patience, &loop, &QEventLoop::quit);
  command();
  loop.exec();
  qApp->removeEventFilter(&watch);
  return watch.seen;
}

// The item view named `name` when `painted` is the area that shows its
// items, otherwise nothing.
inline const QAbstractItemView* ListShownBy(const QWidget& painted, const char* name) {
  const auto* view = qobject_cast<const QAbstractItemView*>(painted.parentWidget());
  return view && view->viewport() == &painted && view->objectName() == QLatin1String(name) ? view : nullptr;
}

}  // namespace keyloft::bench
