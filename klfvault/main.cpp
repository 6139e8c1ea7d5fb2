// KLFVAULT: the password store's main program. It starts at the login window.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "klfvault/KlfVault.h"
#include "login/StartUpRead.h"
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
  // The key tables are loaded and the user files read before the window
  // system starts, the user files on a thread of their own, so that the
  // reading is done while the program makes its windows. A failure is shown
  // once a message can be.
  std::filesystem::path appFolder;
  std::optional<keyloft::Error> failure;
  std::unique_ptr<keyloft::StartUpRead> early;
  try {
    appFolder = keyloft::os::ProgramFolder();
    keyloft::LoadKeyTables(appFolder);
    early = std::make_unique<keyloft::StartUpRead>(appFolder);
  } catch (const keyloft::Error& e) {
    failure = e;
  }

  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("KEYLOFT_QUIT_WHEN_SHOWN")) app.installEventFilter(new QuitWhenLoginDrawn(&app));
  QApplication::setApplicationName(QStringLiteral("Keyloft"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/artwork/keyloft.svg")));
  if (failure) {
    keyloft::QtMessageBox().ShowError(failure->number(), failure->what());
    return 1;
  }
  keyloft::QtServices desktop;
  keyloft::KlfVault vault(appFolder, desktop.services(), std::move(early));
  if (!vault.ShowLogin()) return 1;
  return QApplication::exec();
}
