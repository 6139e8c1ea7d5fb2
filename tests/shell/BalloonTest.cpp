/*
 * Drives a real Qt tooltip through CTooltip and QtTooltips, then finds the window it makes among
 * the application's top-level widgets by its object name "BalloonTip". The fixture shows a 300×200
 * parent window, puts the mouse outside it, and sets a balloon style, an icon, a title and a text;
 * each test then calls Create with the parent's handle. The tests move the mouse with QTest and
 * wait with QTRY_VERIFY for the balloon to show or hide. They check where it stands, how long it
 * stays, the shape of its window, that Destroy removes it and that hiding the parent hides it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "shell/CTooltip.h"
#include "shell/ui/QtTooltips.h"

namespace keyloft {
namespace {

// Looks the balloon up by object name, so a test needs no pointer from CTooltip and can see that
// it is gone; gives null when no top-level widget carries the name, as after Destroy.
QWidget* Balloon() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("BalloonTip")) return w;
  }
  return nullptr;
}

class BalloonWindow : public testing::Test {
 protected:
  // The parent must be exposed before any mouse move or mapToGlobal, or neither has a screen
  // position to work with; (-50,-50) lies outside its 300×200 area, so no test starts with the
  // mouse over it.
  BalloonWindow() {
    parent_.setGeometry(200, 200, 300, 200);
    parent_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    QTest::mouseMove(&parent_, QPoint(-50, -50));  // the mouse starts outside
    tip_.SetStyle(1);
    tip_.SetIcon(1);
    tip_.SetTitle("Hint");
    tip_.SetTipText("the name of my first dog");
  }

  // Declared before tip_, which takes windows_ by reference, so windows_ is built first and
  // destroyed after tip_.
  QtTooltips windows_;
  QWidget parent_;
  CTooltip tip_{windows_};
};

TEST_F(BalloonWindow, ShowsWhileTheMouseIsOverItsWindowPointingAtTheMouse) {
  // The mouse is still outside parent_, so Create makes the balloon window but leaves it hidden.
  tip_.Create(HandleOf(&parent_));
  QWidget* balloon = Balloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_FALSE(balloon->isVisible());

  QTest::mouseMove(&parent_, QPoint(150, 150));
  QTRY_VERIFY(balloon->isVisible());
  const QPoint mouse = parent_.mapToGlobal(QPoint(150, 150));
  // The bottom edge is one pixel above the mouse and the left and right edges straddle its x, so
  // the pointer touches the cursor; the width must exceed the text's advance, or the text would be
  // cut.
  EXPECT_EQ(balloon->geometry().bottom(), mouse.y() - 1) << "the balloon stands above the mouse";
  EXPECT_TRUE(balloon->geometry().left() < mouse.x() && mouse.x() < balloon->geometry().right());
  EXPECT_GT(balloon->width(), balloon->fontMetrics().horizontalAdvance(QStringLiteral("the name of my first dog")));

  QTest::mouseMove(&parent_, QPoint(-50, -50));
  QTRY_VERIFY(!balloon->isVisible());
  tip_.Destroy();
  EXPECT_EQ(Balloon(), nullptr);
}

TEST_F(BalloonWindow, GoesAfterTheVisibleTimeUntilTheMouseComesBack) {
  // A visible time of 1 ms lets the balloon show and go almost at once; a move inside the window
  // must not bring it back, only leaving and coming back in does.
  tip_.SetVisibleTime(1);
  QTest::mouseMove(&parent_, QPoint(150, 150));
  tip_.Create(HandleOf(&parent_));  // the mouse is over the window already
  QWidget* balloon = Balloon();
  ASSERT_NE(balloon, nullptr);
  QTRY_VERIFY(balloon->isVisible());
  QTRY_VERIFY(!balloon->isVisible());
  QTest::mouseMove(&parent_, QPoint(160, 150));
  QApplication::processEvents();
  EXPECT_FALSE(balloon->isVisible()) << "moving within the window does not bring it back";

  tip_.SetVisibleTime(5000);
  // Create runs again with 5000 ms; Balloon() is looked up afresh rather than through the earlier
  // pointer.
  tip_.Create(HandleOf(&parent_));
  QTest::mouseMove(&parent_, QPoint(-50, -50));
  QTest::mouseMove(&parent_, QPoint(150, 150));
  QTRY_VERIFY(Balloon() != nullptr && Balloon()->isVisible());
}

// Given a control to point at, the balloon stands below it wherever the
// mouse is. Where see-through pixels are not blended, as offscreen, its
// window takes the balloon's shape: no corners, nothing beside the pointer.
TEST_F(BalloonWindow, PointsAtItsAnchorAndTakesTheBalloonsShape) {
  // The anchor sits at the top right of the parent while the mouse goes to (20,150), far away, so
  // the balloon's place can only come from the anchor: the middle of its bottom edge, (9,19) in
  // the anchor's own coordinates.
  QWidget anchor(&parent_);
  anchor.setGeometry(250, 20, 19, 19);
  anchor.show();
  tip_.SetAnchor(HandleOf(&anchor));
  QTest::mouseMove(&parent_, QPoint(20, 150));
  tip_.Create(HandleOf(&parent_));
  QWidget* balloon = Balloon();
  ASSERT_NE(balloon, nullptr);
  QTRY_VERIFY(balloon->isVisible());
  const QPoint point = anchor.mapToGlobal(QPoint(anchor.width() / 2, anchor.height()));
  EXPECT_EQ(balloon->geometry().top(), point.y());
  const QPoint tip = point - balloon->geometry().topLeft();
  ASSERT_TRUE(balloon->rect().contains(tip));

  const int w = balloon->width();
  const int h = balloon->height();
  // The body's midpoints use (12 + h) / 2, halfway between the foot of the pointer and the bottom;
  // the corners of that body must lie outside the mask, as must a point 12 pixels left of the tip
  // near the top.
  const int bodyTop = 12;  // below the pointer
  const struct {
    const char* where;
    QPoint at;
    bool shown;
  } cases[] = {
      {"inside the pointer", tip + QPoint(0, 4), true},
      {"beside the pointer", QPoint(tip.x() - 12, 2), false},
      {"the body's middle", QPoint(w / 2, (bodyTop + h) / 2), true},
      {"the left edge midway", QPoint(0, (bodyTop + h) / 2), true},
      {"the top left corner", QPoint(0, bodyTop), false},
      {"the top right corner", QPoint(w - 1, bodyTop), false},
      {"the bottom left corner", QPoint(0, h - 1), false},
      {"the bottom right corner", QPoint(w - 1, h - 1), false},
  };
  // Every expected-true case needs the window to carry a mask; without one the region is empty and
  // contains gives false for each point.
  const QRegion shape = balloon->mask();
  for (const auto& c : cases) EXPECT_EQ(shape.contains(c.at), c.shown) << c.where;
}

// No QTRY after hide(): the balloon must already be hidden when hide() returns.
TEST_F(BalloonWindow, ClosingTheWindowTakesTheBalloonAway) {
  QTest::mouseMove(&parent_, QPoint(150, 150));
  tip_.Create(HandleOf(&parent_));
  QTRY_VERIFY(Balloon()->isVisible());
  parent_.hide();
  EXPECT_FALSE(Balloon()->isVisible());
}

}  // namespace
}  // namespace keyloft
