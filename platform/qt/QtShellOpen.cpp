/*
 * Passes files and addresses to QDesktopServices, which opens each with the program the desktop
 * registers for it.
 */
#include "platform/qt/QtShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace keyloft {

void QtShellOpen::OpenFile(const std::filesystem::path& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(path.u16string())));
}

void QtShellOpen::OpenUrl(const std::string& url) {
  // StrictMode makes a malformed address invalid instead of being repaired.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

}  // namespace keyloft
