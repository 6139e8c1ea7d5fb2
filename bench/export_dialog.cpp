// The opening of Export's file dialog in a fresh process, after the start-up
// has registered the ".klf" file type with the desktop:
//   export_dialog APP_FOLDER
// starts as KLFVAULT does, for the app folder named (its last user picked),
// in the home folder, as the importer starts it. Once the login window is
// drawn, Export is chosen; the program prints the milliseconds from that
// choice until the file dialog has been drawn, then cancels the dialog.
// startup_bench starts it; it never asks for input.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "artwork/Bitmaps.h"
#include "bench/LoginShown.h"
#include "klfvault/KlfVault.h"
#include "platform/OsFile.h"
#include "platform/qt/QtServices.h"

namespace {

// Notes when a file dialog is first drawn, and cancels it once that paint is
// done.
class DialogDrawn : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || drawnAt) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    auto* dialog = widget ? qobject_cast<QFileDialog*>(widget->window()) : nullptr;
    if (dialog == nullptr) return false;
    drawnAt = std::chrono::steady_clock::now();
    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    return false;
  }
  std::optional<std::chrono::steady_clock::time_point> drawnAt;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: export_dialog APP_FOLDER\n");
    return 2;
  }
  const std::filesystem::path appFolder = std::filesystem::absolute(argv[1]);
  if (!keyloft::bench::LoadKeyTablesOf(appFolder)) return 1;
  std::filesystem::current_path(keyloft::os::HomeFolder());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Keyloft"));
  QApplication::setWindowIcon(keyloft::WindowIcon());
  keyloft::QtServices desktop;
  keyloft::KlfVault vault(appFolder, desktop.services());

  QWidget* login = keyloft::bench::ShowLoginDrawn(vault);
  if (!login) return 1;
  DialogDrawn watch;
  app.installEventFilter(&watch);
  const auto chosen = std::chrono::steady_clock::now();
  login->findChild<QAction*>(QStringLiteral("mnuexport"))->trigger();
  if (!watch.drawnAt) {
    std::fprintf(stderr, "the file dialog was not drawn\n");
    return 1;
  }
  std::printf("%.3f\n", std::chrono::duration<double, std::milli>(*watch.drawnAt - chosen).count());
  delete login;
  return 0;
}
