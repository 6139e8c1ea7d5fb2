// KLFVAULT: the password store's main program. It starts at the login window.
#include <QApplication>
#include <QIcon>

#include "klfvault/KlfVault.h"
#include "platform/Error.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtServices.h"
#include "store/KeyTables.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Keyloft"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/artwork/keyloft.svg")));
  const std::filesystem::path appFolder(QCoreApplication::applicationDirPath().toStdU16String());

  try {
    keyloft::LoadKeyTables(appFolder);
  } catch (const keyloft::Error& e) {
    keyloft::QtMessageBox().ShowError(e.number(), e.what());
    return 1;
  }
  keyloft::QtServices desktop;
  keyloft::KlfVault vault(appFolder, desktop.services());
  if (!vault.ShowLogin()) return 1;
  return QApplication::exec();
}
