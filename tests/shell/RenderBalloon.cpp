// Draws the hint balloon offscreen into PNG files, so it can be looked at
// without a display: alone, and over the window it belongs to.
//
//   render_balloon OUTPUT-FOLDER
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "shell/CTooltip.h"
#include "shell/ui/QtTooltips.h"
#include "tests/support/Render.h"

namespace {

// The visible top-level widget named "BalloonTip" is taken as the shown balloon; null if none is
// up yet.
QWidget* Balloon() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("BalloonTip") && w->isVisible()) return w;
  }
  return nullptr;
}

// Writes folder/name.png and prints the path on standard output.
void Save(const QImage& image, const QString& folder, const char* name) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  if (!image.save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
  // The overwrite flag 0 keeps a platform already set in the environment; it must be set before
  // QApplication is built, since QApplication picks the platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Checked after QApplication has taken out the arguments it consumes.
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_balloon OUTPUT-FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  std::filesystem::create_directories(argv[1]);

  QWidget window;
  window.setWindowTitle(QStringLiteral("User Login"));
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Password:")));
  auto* password = new QLineEdit;
  password->setEchoMode(QLineEdit::Password);
  password->setText(QStringLiteral("secret"));
  layout->addWidget(password);
  window.setGeometry(300, 300, 320, 60);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);

  keyloft::QtTooltips windows;
  struct Case {
    const char* name;
    std::int32_t style;
    std::int32_t icon;
    const char* title;
    const char* text;
  };
  // One run renders a balloon with a short hint, a balloon with a long text and a plain tip with
  // no title.
  const Case cases[] = {
      {"balloon-hint", 1, 1, "Hint", "The name of my first dog, then the year we moved"},
      {"balloon-long", 1, 2, "Hint",
       "A longer hint that needs more than one line: the street where I grew up, followed by the house number and "
       "the name of the baker at the corner"},
      {"plain-tip", 0, 0, "", "A plain rectangular tip"},
  };
  for (const auto& c : cases) {
    // A new tip for each case, built on the one shared QtTooltips.
    keyloft::CTooltip tip(windows);
    tip.SetStyle(c.style);
    tip.SetIcon(c.icon);
    tip.SetTitle(c.title);
    tip.SetTipText(c.text);
    // The pointer starts outside the window and moves inside only after Create, so the move
    // happens while the tip exists.
    QTest::mouseMove(&window, QPoint(-50, -50));
    tip.Create(keyloft::HandleOf(&window));
    QTest::mouseMove(&window, QPoint(280, 30));
    // Lets pending events run so the balloon becomes visible before it is looked for.
    QApplication::processEvents();
    QWidget* balloon = Balloon();
    // Exit code 1 marks a missing balloon, apart from 2 for wrong usage.
    if (balloon == nullptr) {
      std::fprintf(stderr, "%s: no balloon shown\n", c.name);
      return 1;
    }
    Save(balloon->grab().toImage(), out, c.name);
    // The second image draws the balloon on top of the window it belongs to.
    Save(keyloft::test::WindowWithPopup(&window, balloon), out, (std::string(c.name) + "-over-window").c_str());
  }
  return 0;
}
