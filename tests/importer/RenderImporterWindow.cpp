// Draws the importer's window offscreen into PNG files, so it can be looked
// at without a display: as it opens, and with its hint balloon shown.
//
//   render_importer_window OUTPUT-FOLDER
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "importer/ui/frmMain.h"
#include "shell/ui/QtTooltips.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace {

// Returns the first visible top-level widget named "BalloonTip", or nullptr while none is shown;
// the caller polls it because the balloon appears some time after the click.
QWidget* Balloon() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("BalloonTip") && w->isVisible()) return w;
  }
  return nullptr;
}

// Writes the image as NAME.png in the folder; the path goes to stdout even when writing fails,
// with the failure on stderr, and the run goes on.
void Save(const QImage& image, const QString& folder, const char* name) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  if (!image.save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already set in the environment; it has to be set before
  // the QApplication is made, since that is when Qt reads it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Checked after QApplication, which takes its own options out of argc and argv, so those do not
  // count as the output folder.
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_importer_window OUTPUT-FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  std::filesystem::create_directories(argv[1]);

  keyloft::test::TempFolder folder;
  const auto file = folder.path() / "alice.klf";
  // The .klf file to import is written by a store of its own in the temp folder; the window gets a
  // second, separate store under app.
  keyloft::Database exporting(folder.path());
  exporting.WriteRecord(keyloft::test::Locked(exporting),
                        {"The name of my first dog, then the year we moved", "alice", "secret", "", "", ""}, file, 0);

  keyloft::test::FakeServices fakes;
  keyloft::QtTooltips tooltips;
  keyloft::Database db(folder.path() / "app");
  keyloft::importer::frmMain window(db, fakes.services, tooltips);
  // On failure, the first message shown through the fake services says why.
  if (!window.Load({file.string()})) {
    std::fprintf(stderr, "the window did not load: %s\n", fakes.messages.shown.at(0).text.c_str());
    return 1;
  }
  window.move(300, 300);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  Save(window.grab().toImage(), out, "importer-window");
  auto* password = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
  // The second image is taken with 101 characters typed; the box is emptied afterwards, so the
  // hint image shows it blank.
  QTest::keyClicks(password, QString(101, QLatin1Char('x')));
  Save(window.grab().toImage(), out, "importer-window-full-password");
  password->clear();

  auto* icon = window.findChild<QLabel*>(QStringLiteral("Image2"));
  QTest::mouseMove(icon, icon->rect().center());
  QTest::mouseClick(icon, Qt::LeftButton);
  QWidget* balloon = nullptr;
  // Polls up to 100 times at 10 ms, about one second, before giving up.
  for (int i = 0; i < 100 && balloon == nullptr; ++i) {
    QTest::qWait(10);
    balloon = Balloon();
  }
  if (balloon == nullptr) {
    std::fprintf(stderr, "no balloon shown\n");
    return 1;
  }
  // The window with the balloon over it, as the screen shows them.
  const QRect area = window.geometry().united(balloon->geometry()).adjusted(-10, -10, 10, 10);
  QImage image(area.size(), QImage::Format_ARGB32);
  // The 10-pixel margin around both widgets is filled with one solid colour, because each grab
  // covers only its own widget.
  image.fill(QColor(0x3A, 0x6E, 0xA5));
  QPainter p(&image);
  // Both geometries are in screen coordinates, so each grab is drawn at its offset from the area's
  // corner: a window at x 300 with a balloon reaching left to x 250 gives an area from x 240, and
  // the window is drawn at x 60.
  p.drawPixmap(window.geometry().topLeft() - area.topLeft(), window.grab());
  // Drawn second, so the balloon lies over the window.
  p.drawPixmap(balloon->geometry().topLeft() - area.topLeft(), balloon->grab());
  p.end();
  Save(image, out, "importer-window-with-hint");
  return 0;
}
