// importer: installs the exported user file that the desktop opens with it as
// a new user of the app folder's installation, after that user's password,
// and then starts KLFVAULT.
#include <QApplication>

#include "artwork/Bitmaps.h"
#include "importer/CmdLine.h"
#include "importer/ui/frmMain.h"
#include "platform/Error.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtServices.h"
#include "shell/ui/QtTooltips.h"
#include "store/cipher/KeyTables.h"

int main(int argc, char** argv) {
  // Taken before Qt removes the arguments it knows from argv.
  const auto tokens = keyloft::importer::ArgumentTokens(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Keyloft"));
  QApplication::setWindowIcon(keyloft::WindowIcon());
  const std::filesystem::path appFolder(QCoreApplication::applicationDirPath().toStdU16String());

  keyloft::QtServices desktop;
  keyloft::QtTooltips tooltips;
  keyloft::Database db(appFolder);
  keyloft::importer::frmMain* window = nullptr;
  // Whatever keeps the program from starting is shown before it ends.
  try {
    keyloft::LoadKeyTables(appFolder);
    window = new keyloft::importer::frmMain(db, desktop.services(), tooltips);
    if (!window->Load(tokens)) {
      delete window;
      return 1;
    }
  } catch (const keyloft::Error& e) {
    delete window;
    keyloft::QtMessageBox().ShowError(e.number(), e.what());
    return 1;
  } catch (const std::exception& e) {
    delete window;
    keyloft::QtMessageBox().ShowFailure("The importer could not start: ", e);
    return 1;
  }
  window->show();
  return QApplication::exec();
}
