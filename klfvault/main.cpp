// KLFVAULT: the password store's main program. It starts at the login window.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "klfvault/KlfVault.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtServices.h"
#include "store/cipher/KeyTables.h"

namespace {

// Ends the program as soon as the login window has been drawn for the first
// time. Only the start-up benchmark (bench/startup_bench.cpp) asks for it,
// with the environment variable KEYLOFT_QUIT_WHEN_SHOWN: it times the whole
// process from its start to the login window on the screen.
class QuitWhenLoginDrawn : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || quitting_) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window()->objectName() == QLatin1String("frmLogin")) {
      quitting_ = true;
      // After this paint and the rest of the window's.
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool quitting_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("KEYLOFT_QUIT_WHEN_SHOWN")) app.installEventFilter(new QuitWhenLoginDrawn(&app));
  QApplication::setApplicationName(QStringLiteral("Keyloft"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/artwork/keyloft.svg")));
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
