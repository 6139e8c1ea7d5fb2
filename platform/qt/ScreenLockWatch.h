#pragma once

#include <QObject>
#include <functional>

#ifdef _WIN32
#include <QAbstractNativeEventFilter>
#endif

class QWidget;

namespace keyloft {

// Tells when the desktop locks the screen, where the desktop says so: on
// Windows the session-lock notification to `window`, elsewhere the screen
// saver's ActiveChanged(true) signal on the session bus. Without a session
// bus it never tells. `locked` runs from the event loop.
class ScreenLockWatch : public QObject
#ifdef _WIN32
    ,
                        public QAbstractNativeEventFilter
#endif
{
  Q_OBJECT

 public:
  ScreenLockWatch(QWidget& window, std::function<void()> locked);
  ~ScreenLockWatch() override;

#ifdef _WIN32
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
#else
 private slots:
  void ActiveChanged(bool active);
#endif

 private:
  void Report();

  std::function<void()> locked_;
#ifdef _WIN32
  void* window_ = nullptr;  // the window's HWND
  bool registered_ = false;
#endif
};

}  // namespace keyloft
