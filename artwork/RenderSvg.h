#pragma once

// Drawing an SVG picture into an image, for the build tools that make the
// program's bitmaps from the pictures in this folder.
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QSvgRenderer>

namespace keyloft {

// `svg` drawn to fill an image of `size`, antialiased, on a transparent ground.
inline QImage RenderSvg(QSvgRenderer& svg, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace keyloft
