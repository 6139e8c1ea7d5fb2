// The screen lock as a Linux desktop tells it: a private session bus carries
// the screen saver's signals, and only one that says the screen saver became
// active counts.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include "platform/qt/ScreenLockWatch.h"

namespace keyloft::test {
namespace {

TEST(ScreenLockWatch, TellsWhenTheScreenSaverBecomesActive) {
  QProcess bus;
  bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  if (!bus.waitForStarted()) GTEST_SKIP() << "no dbus-daemon to run a session bus";
  ASSERT_TRUE(bus.waitForReadyRead(30'000));
  const QByteArray address = bus.readLine().trimmed();
  // The watch takes the session bus that the environment names.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  QWidget window;
  int locks = 0;
  ScreenLockWatch watch(window, [&] { ++locks; });
  QDBusConnection desktop = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("desktop"));
  ASSERT_TRUE(desktop.isConnected());
  const auto send = [&](const char* path, const char* interface, bool active) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QLatin1String(path), QLatin1String(interface), QStringLiteral("ActiveChanged"));
    signal << active;
    EXPECT_TRUE(desktop.send(signal));
  };
  // One sender's signals arrive in order: once the last counts, the others
  // have been seen.
  send("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", false);
  send("/org/example/Saver", "org.example.ScreenSaver", true);
  send("/ScreenSaver", "org.freedesktop.ScreenSaver", true);
  send("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return locks >= 2; }, 30'000));
  EXPECT_EQ(locks, 2);

  QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
  bus.kill();
  bus.waitForFinished();
}

}  // namespace
}  // namespace keyloft::test
