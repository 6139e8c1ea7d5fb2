#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace keyloft {

void QtClipboard::SetText(const std::string& text, bool secret) {
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(text));
  if (secret) {
#ifdef _WIN32
    // Keeps the text out of the clipboard history, the cloud clipboard and
    // clipboard monitors.
    const QByteArray zero(4, '\0');
    data->setData(
        QStringLiteral("application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
        QByteArray(1, '\0'));
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""), zero);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""), zero);
#else
    // Clipboard managers on Linux desktops leave out what carries this hint.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#endif
  }
  QGuiApplication::clipboard()->setMimeData(data);
}

std::string QtClipboard::Text() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

}  // namespace keyloft
