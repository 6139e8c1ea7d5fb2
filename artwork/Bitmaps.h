#pragma once

// The pictures that windows show as they open, as bitmaps made from this
// folder's SVG pictures at build time. Reading them loads neither the SVG
// renderer nor Qt's image plugins, which would cost more than the rest of a
// window's start.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace keyloft {

// The program's icon, for the title bars and task bars of its windows.
QIcon WindowIcon();

// The picture `name` (banner, hint) at its own size, for a screen of
// `pixelRatio`: drawn twice as fine where that is more than 1.
QPixmap PictureBitmap(const QString& name, qreal pixelRatio);

}  // namespace keyloft
