/*
 * Turns the dialog settings into a modal QFileDialog over the active window and returns the chosen
 * path, or nothing when it is cancelled.
 */
#include "platform/qt/QtFileDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace keyloft {
namespace {

// "Name (*.x)|*.x" becomes Qt's "Name (*.x)"; a name without its pattern gets it added.
QString QtFilter(const std::string& filter) {
  // A filter without a bar is passed on as it stands.
  const auto bar = filter.find('|');
  if (bar == std::string::npos) return QString::fromStdString(filter);
  const QString name = QString::fromStdString(filter.substr(0, bar));
  const QString pattern = QString::fromStdString(filter.substr(bar + 1));
  // "Vault (*.kdb)|*.kdb" keeps its name, which already holds a pattern; "Vault|*.kdb" becomes
  // "Vault (*.kdb)".
  return name.contains(QLatin1Char('(')) ? name : name + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialog::Show(const FileDialogSettings& settings) {
  const bool save = settings.kind == FileDialogSettings::Kind::Save;
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(settings.title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(QtFilter(settings.filter));
  QString suffix = QString::fromStdString(settings.defaultExtension);
  // Qt takes the suffix without its dot: ".kdb" becomes "kdb".
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  // The option turns the question off, so it is the inverse of askBeforeReplacing.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.askBeforeReplacing);
  if (!settings.proposedName.empty()) dialog.selectFile(QString::fromStdString(settings.proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Goes through UTF-16 so that names outside the local code page survive.
  return std::filesystem::path(dialog.selectedFiles().constFirst().toStdU16String());
}

}  // namespace keyloft
