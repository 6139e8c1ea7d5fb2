/*
 * Drives PasswordHint against RecordingTooltips, which logs each tooltip call as text and counts
 * open windows. The tests check that Show creates one balloon and keeps it while shown, that
 * MouseOverBareSurface removes it and stops the timer, and that MouseOverIcon starts the timer
 * without drawing anything.
 */
#include "shell/PasswordHint.h"

#include <gtest/gtest.h>

#include "tests/fakes/FakeTooltips.h"

namespace keyloft {
namespace {

// Only their addresses are used, as the tool window and the anchor the balloon points at.
int loginWindow;
int hintIcon;

class Hint : public testing::Test {
 protected:
  test::RecordingTooltips windows_;
  PasswordHint hint_{windows_, &loginWindow, &hintIcon};
};

TEST_F(Hint, IsABalloonWithTheInformationIconPointingAtTheHintIcon) {
  EXPECT_EQ(hint_.HintTip().Style(), 1);
  EXPECT_EQ(hint_.HintTip().Icon(), 1);
  EXPECT_FALSE(hint_.HintShown());
  EXPECT_FALSE(hint_.TimerOn());
  EXPECT_TRUE(windows_.log.empty());

  hint_.Show("the dog's name");
  EXPECT_TRUE(hint_.HintShown());
  EXPECT_EQ(windows_.log, (std::vector<std::string>{"create 67", "add 17 the dog's name", "title 1 Hint",
                                                    "delay 2 5000", "delay 3 0"}));
  EXPECT_EQ(windows_.lastTool, &loginWindow);
  EXPECT_EQ(windows_.lastAnchor, &hintIcon);
}

TEST_F(Hint, ASecondClickKeepsTheBalloonUntilTheBareSurface) {
  hint_.Show("ann's hint");
  hint_.Show("bob's hint");  // another user is selected meanwhile
  EXPECT_EQ(windows_.open, 1);
  EXPECT_EQ(hint_.HintTip().TipText(), "ann's hint");
  EXPECT_EQ(std::count(windows_.log.begin(), windows_.log.end(), "create 67"), 1);

  hint_.MouseOverBareSurface();
  EXPECT_FALSE(hint_.HintShown());
  EXPECT_EQ(windows_.open, 0);
  hint_.Show("bob's hint");
  // The add entry sits fourth from the end, followed by the title and the two delay entries of a
  // fresh creation.
  EXPECT_EQ(windows_.log[windows_.log.size() - 4], "add 17 bob's hint");
}

TEST_F(Hint, TheTimerRunsUntilABalloonIsRemoved) {
  hint_.MouseOverIcon();
  hint_.MouseOverBareSurface();  // the mouse left the icon before the tick
  EXPECT_TRUE(hint_.TimerOn());
  EXPECT_TRUE(windows_.log.empty());

  hint_.Show("tick");
  hint_.Show("tick");  // further ticks while the balloon is up
  EXPECT_TRUE(hint_.TimerOn());
  EXPECT_EQ(windows_.open, 1);
  // Five entries are exactly one creation sequence, so the repeated Show added nothing.
  EXPECT_EQ(windows_.log.size(), 5u);

  hint_.MouseOverBareSurface();
  EXPECT_FALSE(hint_.TimerOn());
  EXPECT_FALSE(hint_.HintShown());
  EXPECT_EQ(windows_.log.back(), "destroy");
}

}  // namespace
}  // namespace keyloft
