// Makes a Windows icon file from an SVG picture, at the sizes the shell asks
// for: 16, 24, 32 and 48 pixels as 32-bit bitmaps with their transparency
// masks, which every reader of icon files knows, and 256 pixels as a PNG
// image, as icon files hold their largest size.
//
//   makeicon PICTURE.svg ICON.ico
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>

#include "artwork/RenderSvg.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 256};
constexpr int kLargestBitmap = 48;

void Put16(QByteArray& out, int v) {
  const quint16 le = qToLittleEndian(static_cast<quint16>(v));
  out.append(reinterpret_cast<const char*>(&le), 2);
}

void Put32(QByteArray& out, qint64 v) {
  const quint32 le = qToLittleEndian(static_cast<quint32>(v));
  out.append(reinterpret_cast<const char*>(&le), 4);
}

// A bitmap as an icon file holds it: the header with the height of colour
// and mask together, the BGRA rows from the bottom up, then the mask, one
// bit per pixel (set where the pixel is fully transparent), each row filled
// up to four bytes.
QByteArray Bitmap(const QImage& image) {
  const int w = image.width();
  const int h = image.height();
  const int maskRow = ((w + 31) / 32) * 4;
  QByteArray out;
  Put32(out, 40);
  Put32(out, w);
  Put32(out, 2 * h);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, static_cast<qint64>(w) * h * 4 + static_cast<qint64>(maskRow) * h);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = image.pixel(x, y);
      out.append(static_cast<char>(qBlue(p)));
      out.append(static_cast<char>(qGreen(p)));
      out.append(static_cast<char>(qRed(p)));
      out.append(static_cast<char>(qAlpha(p)));
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(maskRow, '\0');
    for (int x = 0; x < w; ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out.append(row);
  }
  return out;
}

QByteArray Png(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: makeicon PICTURE.svg ICON.ico\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "makeicon: cannot read %s\n", argv[1]);
    return 1;
  }

  QList<QByteArray> images;
  for (int size : kSizes) {
    const QImage image = keyloft::RenderSvg(svg, QSize(size, size));
    images.append(size <= kLargestBitmap ? Bitmap(image) : Png(image));
  }
  QByteArray file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<int>(images.size()));
  qint64 offset = 6 + 16 * images.size();
  for (qsizetype i = 0; i < images.size(); ++i) {
    const int size = kSizes[i];
    file.append(static_cast<char>(size >= 256 ? 0 : size));
    file.append(static_cast<char>(size >= 256 ? 0 : size));
    file.append('\0');
    file.append('\0');
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, images[i].size());
    Put32(file, offset);
    offset += images[i].size();
  }
  for (const QByteArray& image : images) file.append(image);

  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
    std::fprintf(stderr, "makeicon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
