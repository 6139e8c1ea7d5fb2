// A first login in a fresh process, as a user logs in to KLFVAULT:
//   first_login APP_FOLDER ACCOUNTS
// starts as KLFVAULT does, for the app folder named, and shows its login
// window with the last user picked. Once that window is drawn, the password
// "password" is typed and "Login" pressed; the program prints the
// milliseconds from that press until the account window has drawn its list
// of ACCOUNTS accounts, then the process's peak resident memory in KiB.
// first_login_bench starts it; it never asks for input.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "artwork/Bitmaps.h"
#include "bench/BenchSupport.h"
#include "bench/Drawn.h"
#include "bench/LoginShown.h"
#include "klfvault/KlfVault.h"
#include "platform/qt/QtServices.h"

namespace {

// The process's peak resident memory so far (VmHWM), in KiB.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: first_login APP_FOLDER ACCOUNTS\n");
    return 2;
  }
  const std::filesystem::path appFolder = argv[1];
  const int accounts = std::atoi(argv[2]);
  if (!keyloft::bench::LoadKeyTablesOf(appFolder)) return 1;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Keyloft"));
  QApplication::setWindowIcon(keyloft::WindowIcon());
  keyloft::QtServices desktop;
  keyloft::KlfVault vault(appFolder, desktop.services());

  QWidget* login = keyloft::bench::ShowLoginDrawn(vault);
  if (!login) return 1;
  login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("password"));
  auto* press = login->findChild<QPushButton*>(QStringLiteral("cmdLogin"));

  QWidget* accountWindow = nullptr;
  const double seconds = keyloft::bench::SecondsOf([&] {
    keyloft::bench::DoUntilDrawn([&] { press->click(); },
                                 [&](const QWidget& painted) {
                                   const auto* list = keyloft::bench::ListShownBy(painted, "LV");
                                   if (!list || list->model()->rowCount() != accounts) return false;
                                   accountWindow = painted.window();
                                   return true;
                                 });
  });
  if (accountWindow == nullptr) {
    std::fprintf(stderr, "the account window did not draw its %d accounts\n", accounts);
    return 1;
  }
  std::printf("%.3f %ld\n", seconds * 1e3, PeakResidentKiB());
  // The window goes before the store and the services it uses.
  delete accountWindow;
  return 0;
}
