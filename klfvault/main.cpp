// KLFVAULT: the password store's main program. It starts at the login window.
#include <QApplication>
#include <QIcon>

#include "Error.h"
#include "KeyTables.h"
#include "KlfVault.h"
#include "QtMessageBox.h"
#include "QtServices.h"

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
