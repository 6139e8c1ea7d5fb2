// KLFVAULT: the password store's main program. It starts at the login window.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "artwork/Bitmaps.h"
#include "klfvault/KlfVault.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtServices.h"
#include "store/cipher/KeyTables.h"

namespace {

// Ends the program as soon as the login window has been drawn for the first
// time, and dismisses each message once it has been drawn, its text printed
// on standard output, so that the program goes on as after a click on its
// button. Asked for with the environment variable KEYLOFT_QUIT_WHEN_SHOWN by
// the start-up benchmark (bench/startup_bench.cpp), which times the whole
// process from its start to the login window on the screen, and by the tests
// that start the program as a user does.
class QuitWhenLoginDrawn : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || quitting_) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    if (auto* box = qobject_cast<QMessageBox*>(widget->window())) {
      if (box->property(kDismissed).toBool()) return false;
      box->setProperty(kDismissed, true);
      std::printf("%s\n", box->text().toUtf8().constData());
      std::fflush(stdout);
      // After this paint and the rest of the box's.
      QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
    } else if (widget->window()->objectName() == QLatin1String("frmLogin")) {
      quitting_ = true;
      // After this paint and the rest of the window's.
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  static constexpr char kDismissed[] = "keyloftDismissed";
  bool quitting_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("KEYLOFT_QUIT_WHEN_SHOWN")) app.installEventFilter(new QuitWhenLoginDrawn(&app));
  QApplication::setApplicationName(QStringLiteral("Keyloft"));
  QApplication::setWindowIcon(keyloft::WindowIcon());
  keyloft::QtServices desktop;
  std::optional<keyloft::KlfVault> vault;
  // Whatever keeps the program from starting is shown before it ends.
  try {
    const std::filesystem::path appFolder = keyloft::os::ProgramFolder();
    keyloft::LoadKeyTables(appFolder);
    vault.emplace(appFolder, desktop.services());
    if (!vault->ShowLogin()) return 1;
  } catch (const keyloft::Error& e) {
    keyloft::QtMessageBox().ShowError(e.number(), e.what());
    return 1;
  } catch (const std::exception& e) {
    keyloft::QtMessageBox().ShowFailure("Keyloft could not start: ", e);
    return 1;
  }
  return QApplication::exec();
}
