// Makes a PNG image from an SVG picture, so that a window can show the
// picture without loading the SVG renderer as it starts.
//
//   makepng PICTURE.svg IMAGE.png 2x    the picture's own size, doubled
//   makepng PICTURE.svg IMAGE.png 48    48 pixels wide, as high as its shape asks
#include <QGuiApplication>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "artwork/RenderSvg.h"

namespace {

// The size that `wanted` ("Nx" or a width in pixels) gives a picture of
// `own` size; an empty size when `wanted` is neither.
QSize SizeFor(const std::string& wanted, QSize own) {
  char* end = nullptr;
  const long n = std::strtol(wanted.c_str(), &end, 10);
  if (n <= 0 || n > 4096 || own.isEmpty()) return {};
  if (std::string(end) == "x") return own * static_cast<int>(n);
  if (*end != '\0') return {};
  const int width = static_cast<int>(n);
  return {width, (own.height() * width + own.width() / 2) / own.width()};
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: makepng PICTURE.svg IMAGE.png (SCALEx | WIDTH)\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "makepng: cannot read %s\n", argv[1]);
    return 1;
  }
  const QSize size = SizeFor(argv[3], svg.defaultSize());
  if (size.isEmpty()) {
    std::fprintf(stderr, "makepng: \"%s\" is neither a scale such as 2x nor a width in pixels\n", argv[3]);
    return 2;
  }
  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || !keyloft::RenderSvg(svg, size).save(&out, "PNG") || !out.commit()) {
    std::fprintf(stderr, "makepng: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
