// The floor of a Qt Widgets program's start: it makes one empty window, ends
// once that is drawn, and does nothing else, so no Qt Widgets program can
// start and draw a window faster. startup_bench sets the start of KLFVAULT,
// which ends the same way once its login window is drawn, against it.
#include <QApplication>
#include <QWidget>

#include "bench/Drawn.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  const bool drawn =
      keyloft::bench::DoUntilDrawn([&] { window.show(); }, [&](const QWidget& painted) { return &painted == &window; });
  return drawn ? 0 : 1;
}
