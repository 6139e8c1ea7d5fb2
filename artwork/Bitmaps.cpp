#include "artwork/Bitmaps.h"

#include <QImageReader>

namespace keyloft {
namespace {

// Read by Qt's own PNG reader, named outright: left to find the reader, Qt
// would first load every image plugin to ask whether it reads PNG images.
QPixmap ReadPng(const QString& resource) {
  QImageReader reader(resource, "PNG");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {KEYLOFT_WINDOW_ICON_SIZES})
    icon.addPixmap(ReadPng(QStringLiteral(":/artwork/keyloft-%1.png").arg(size)));
  return icon;
}

QPixmap PictureBitmap(const QString& name, qreal pixelRatio) {
  const bool fine = pixelRatio > 1;
  QPixmap picture = ReadPng(QStringLiteral(":/artwork/%1%2.png").arg(name, fine ? QStringLiteral("@2x") : QString()));
  picture.setDevicePixelRatio(fine ? 2 : 1);
  return picture;
}

}  // namespace keyloft
