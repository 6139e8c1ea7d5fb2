/*
 * Checks CTooltip against test::RecordingTooltips, a fake that logs each call it gets as a line of
 * text, counts open windows and keeps the last handle. Settings made before Create are only
 * stored; Create sends them in one go. After Create, the text, colours and title go to the window
 * at once, while style, centring and times wait for the next Create. The tests cover the defaults,
 * black (0) being skipped at Create but sent afterwards, the title going out only with an icon,
 * and Destroy being repeatable.
 */
#include "shell/CTooltip.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/fakes/FakeTooltips.h"

namespace keyloft {
namespace {

using Log = std::vector<std::string>;

// Only its address matters: kParent is passed as an opaque handle and compared with the fake's
// lastTool.
int parentWindow;
const WindowHandle kParent = &parentWindow;

TEST(CTooltip, StartsWithItsDefaultsAndGivesBackEverySetting) {
  test::RecordingTooltips windows;
  CTooltip tip(windows);
  EXPECT_EQ(tip.BackColor(), 0u);
  EXPECT_EQ(tip.Title(), "");
  EXPECT_EQ(tip.ForeColor(), 0u);
  EXPECT_EQ(tip.Icon(), 0);
  EXPECT_FALSE(tip.Centered());
  EXPECT_EQ(tip.Style(), 0);
  EXPECT_EQ(tip.TipText(), "");
  // These two defaults are why every Create case below ends with "delay 2 5000" and "delay 3 0"
  // unless the times are set.
  EXPECT_EQ(tip.VisibleTime(), 5000);
  EXPECT_EQ(tip.DelayTime(), 0);

  tip.SetBackColor(0x123456);
  tip.SetTitle("T");
  tip.SetForeColor(0xABCDEF);
  tip.SetIcon(3);
  tip.SetCentered(true);
  tip.SetStyle(1);
  tip.SetTipText("text");
  tip.SetVisibleTime(900);
  tip.SetDelayTime(40);
  EXPECT_EQ(tip.BackColor(), 0x123456u);
  EXPECT_EQ(tip.Title(), "T");
  EXPECT_EQ(tip.ForeColor(), 0xABCDEFu);
  EXPECT_EQ(tip.Icon(), 3);
  EXPECT_TRUE(tip.Centered());
  EXPECT_EQ(tip.Style(), 1);
  EXPECT_EQ(tip.TipText(), "text");
  EXPECT_EQ(tip.VisibleTime(), 900);
  EXPECT_EQ(tip.DelayTime(), 40);
  EXPECT_TRUE(windows.log.empty()) << "settings without a tooltip window send nothing";
}

TEST(CTooltip, CreateSendsWhatIsSet) {
  struct Case {
    const char* what;
    std::function<void(CTooltip&)> set;
    Log sent;
  };
  // Each expected log starts with create and add and ends with the two delay lines, visible time
  // first; colours and title come in between. Only style 1 changes the create and add values, so
  // style 2 logs the same as the defaults.
  const Case cases[] = {
      {"defaults", [](CTooltip&) {}, {"create 3", "add 17 ", "delay 2 5000", "delay 3 0"}},
      {"balloon, centred, title and icon, text",
       [](CTooltip& t) {
         t.SetStyle(1);
         t.SetCentered(true);
         t.SetTitle("Hint");
         t.SetIcon(1);
         t.SetTipText("my hint");
       },
       {"create 67", "add 19 my hint", "title 1 Hint", "delay 2 5000", "delay 3 0"}},
      {"a style other than 1 is the plain tip",
       [](CTooltip& t) { t.SetStyle(2); },
       {"create 3", "add 17 ", "delay 2 5000", "delay 3 0"}},
      {"title without icon",
       [](CTooltip& t) { t.SetTitle("T"); },
       {"create 3", "add 17 ", "title 0 T", "delay 2 5000", "delay 3 0"}},
      {"icon without title",
       [](CTooltip& t) { t.SetIcon(2); },
       {"create 3", "add 17 ", "title 2 ", "delay 2 5000", "delay 3 0"}},
      {"colours, text colour first",
       [](CTooltip& t) {
         t.SetBackColor(0x00FFFF);
         t.SetForeColor(0x0000FF);
       },
       {"create 3", "add 17 ", "textcolor 255", "bkcolor 65535", "delay 2 5000", "delay 3 0"}},
      {"black (0) counts as not set",
       [](CTooltip& t) {
         t.SetBackColor(0);
         t.SetForeColor(0);
       },
       {"create 3", "add 17 ", "delay 2 5000", "delay 3 0"}},
      {"the two times",
       [](CTooltip& t) {
         t.SetVisibleTime(1500);
         t.SetDelayTime(250);
       },
       {"create 3", "add 17 ", "delay 2 1500", "delay 3 250"}},
  };
  // A fresh recorder and tooltip for each case, so no log carries lines from an earlier case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::RecordingTooltips windows;
    CTooltip tip(windows);
    c.set(tip);
    tip.Create(kParent);
    EXPECT_EQ(windows.log, c.sent);
    EXPECT_EQ(windows.lastTool, kParent);
  }
}

TEST(CTooltip, SettersAfterCreateGoToTheWindowAtOnce) {
  struct Case {
    const char* what;
    std::function<void(CTooltip&)> set;
    Log sent;
  };
  const Case cases[] = {
      {"black is sent like any colour",
       [](CTooltip& t) {
         t.SetForeColor(0);
         t.SetBackColor(0);
       },
       {"textcolor 0", "bkcolor 0"}},
      {"text", [](CTooltip& t) { t.SetTipText("new"); }, {"update new"}},
      {"title alone, icon 0", [](CTooltip& t) { t.SetTitle("T"); }, {}},
      {"icon alone, title empty", [](CTooltip& t) { t.SetIcon(2); }, {}},
      {"title, then icon",
       [](CTooltip& t) {
         // After Create a title line goes out only while the title is non-empty and the icon is
         // non-zero: "T" with icon 0 sends nothing, icon 2 then sends "title 2 T", "U" sends
         // "title 2 U", and icon 0 sends nothing.
         t.SetTitle("T");
         t.SetIcon(2);
         t.SetTitle("U");
         t.SetIcon(0);
       },
       {"title 2 T", "title 2 U"}},
      {"style, centring and times wait for the next Create",
       [](CTooltip& t) {
         t.SetStyle(1);
         t.SetCentered(true);
         t.SetVisibleTime(1);
         t.SetDelayTime(2);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::RecordingTooltips windows;
    CTooltip tip(windows);
    // The log is cleared after Create, so only what the setters send is compared.
    tip.Create(kParent);
    windows.log.clear();
    c.set(tip);
    EXPECT_EQ(windows.log, c.sent);
  }
}

// The first Create logs four lines (indices 0 to 3), so index 4 is the destroy of the old window
// and index 5 the new create with style 1; open stays 1. Only two destroys appear in all: one from
// the second Create and one from the first Destroy, so the second Destroy sends nothing.
TEST(CTooltip, CreateReplacesTheWindowAndDestroyIsHarmlessTwice) {
  test::RecordingTooltips windows;
  {
    CTooltip tip(windows);
    tip.Create(kParent);
    tip.SetStyle(1);
    tip.Create(kParent);
    EXPECT_EQ(windows.open, 1);
    EXPECT_EQ(windows.log[4], "destroy");
    EXPECT_EQ(windows.log[5], "create 67");
    tip.Destroy();
    tip.Destroy();
    EXPECT_EQ(windows.open, 0);
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "destroy"), 2);
    tip.SetTipText("after");
    EXPECT_EQ(windows.log.back(), "destroy") << "nothing is sent without a window";
    // A window is left open on purpose, so the end of the scope tests that the destructor closes
    // it.
    tip.Create(kParent);
  }
  EXPECT_EQ(windows.open, 0) << "releasing the object destroys its window";
}

}  // namespace
}  // namespace keyloft
