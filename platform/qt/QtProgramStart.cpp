/*
 * Passes the program and folder to QProcess as UTF-16 with no arguments; whether the start
 * succeeded is dropped.
 */
#include "platform/qt/QtProgramStart.h"

#include <QProcess>

namespace keyloft {

void QtProgramStart::StartDetached(const std::filesystem::path& program, const std::filesystem::path& workingFolder) {
  QProcess::startDetached(QString::fromStdU16String(program.u16string()), {},
                          QString::fromStdU16String(workingFolder.u16string()));
}

}  // namespace keyloft
