#include "platform/qt/ScreenLockWatch.h"

#include <QCoreApplication>
#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#include <wtsapi32.h>
#else
#include <QDBusConnection>
#endif

namespace keyloft {

ScreenLockWatch::ScreenLockWatch([[maybe_unused]] QWidget& window, std::function<void()> locked)
    : locked_(std::move(locked)) {
#ifdef _WIN32
  window_ = reinterpret_cast<void*>(window.winId());
  registered_ = WTSRegisterSessionNotification(static_cast<HWND>(window_), NOTIFY_FOR_THIS_SESSION) != FALSE;
  QCoreApplication::instance()->installNativeEventFilter(this);
#else
  // Each desktop sends the signal from a service and a path of its own, so
  // any sender counts. The connections end when this object goes.
  QDBusConnection bus = QDBusConnection::sessionBus();
  for (const char* interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
    bus.connect(QString(), QString(), QLatin1String(interface), QStringLiteral("ActiveChanged"), this,
                SLOT(ActiveChanged(bool)));
#endif
}

ScreenLockWatch::~ScreenLockWatch() {
#ifdef _WIN32
  QCoreApplication::instance()->removeNativeEventFilter(this);
  if (registered_) WTSUnRegisterSessionNotification(static_cast<HWND>(window_));
#endif
}

#ifdef _WIN32
bool ScreenLockWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType == "windows_generic_MSG") {
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->hwnd == static_cast<HWND>(window_) && msg->message == WM_WTSSESSION_CHANGE &&
        msg->wParam == WTS_SESSION_LOCK)
      Report();
  }
  return false;
}
#else
void ScreenLockWatch::ActiveChanged(bool active) {
  if (active) Report();
}
#endif

// The news comes in the middle of the window system's own event handling:
// what it sets off runs afterwards, on its own.
void ScreenLockWatch::Report() {
  QMetaObject::invokeMethod(
      this, [this] { locked_(); }, Qt::QueuedConnection);
}

}  // namespace keyloft
