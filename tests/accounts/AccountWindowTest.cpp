// The account window offscreen: its controls follow the row-command state,
// its dialogs disable it while they are open, and its list reacts to the
// mouse as the account window should.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>
#include <algorithm>
#include <optional>

#include "accounts/Options.h"
#include "accounts/ui/frmMain.h"
#include "platform/qt/QtMessageBox.h"
#include "store/seal/UserSeal.h"
#include "tests/accounts/AccountFixture.h"
#include "tests/support/Locked.h"
#include "tests/support/Widgets.h"

namespace keyloft::test {
namespace {

// Fixture for the account window: it opens one frmMain on the fixture's database with fake
// services, and hooks that record what the window hands to the login side instead of showing
// anything there.
class AccountWindowTest : public AccountFixture {
 protected:
  // Deleting through the QPointer does nothing if the window already deleted itself, since the
  // pointer is then null. Settle then runs the deletions the window and its dialogs posted, so
  // none of them outlives the test.
  ~AccountWindowTest() override {
    delete window_;
    Settle();
  }

  // Writes the given number of accounts before the window is built, so its first load sees them.
  // It settles after show() so the load, layout and first pick are done before the test checks
  // anything.
  frmMain* Open(int accounts) {
    WriteAccounts(accounts);
    window_ = new frmMain(db_, 0, UserIdentity::Read(UserFile()), {}, fakes_.services, hooks_);
    window_->show();
    Settle();
    return window_;
  }

  // Runs what the event loop has pending, deleting closed windows.
  static void Settle() {
    // processEvents alone leaves deleteLater requests pending, so they are sent explicitly. After
    // Settle, a QPointer to a closed, self-deleting window or dialog reads null.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QAction* Action(const char* name) const { return Find<QAction>(window_, name); }
  QTableView* LV() const { return Find<QTableView>(window_, "LV"); }
  // Rows are counted from 1 here, as in Click and Highlighted. RowCentre(2) is the centre of the
  // model row at index 1, column 0, in viewport coordinates.
  QPoint RowCentre(int r) const { return LV()->visualRect(LV()->model()->index(r - 1, 0)).center(); }
  // The open dialog of that name, or nothing.
  QDialog* Dialog(const char* name) const { return window_->findChild<QDialog*>(QString::fromLatin1(name)); }
  // The click goes to the viewport because that is the widget of an item view that receives its
  // mouse events.
  void Click(int row) { QTest::mouseClick(LV()->viewport(), Qt::LeftButton, {}, RowCentre(row)); }
  // The rows the list highlights, from 1.
  std::vector<int> Highlighted() const {
    std::vector<int> rows;
    // Adds 1 to each model row so the result compares directly with the 1-based numbers given to
    // Click. An empty vector means nothing is highlighted.
    for (const QModelIndex& index : LV()->selectionModel()->selectedRows()) rows.push_back(index.row() + 1);
    return rows;
  }

  // Actions that need a picked account; ExpectRowCommands expects them all on or all off together.
  static constexpr const char* kRowCommands[] = {"mnuedit", "mnudelete", "mnuclipboard", "mnusendemail", "mnuvistweb",
                                                 "Button2", "Button3",   "Button5",      "Button7",      "Button8"};
  // Actions that stay enabled whether or not a row is picked, checked on every call of
  // ExpectRowCommands.
  static constexpr const char* kAlwaysEnabled[] = {
      "mnuedituser", "mnuoptions", "mnuimportcsv",  "mnuexportcsv", "mnulock", "mnuswitch", "mnuexit", "mnunew",
      "mnuman",      "mnudoc",     "mnuwebaddress", "mnuabout",     "Button1", "Button10",  "mnucheck"};
  // Each expectation streams the action's name, so a failure says which control broke the rule.
  void ExpectRowCommands(bool enabled) const {
    for (const char* name : kRowCommands) EXPECT_EQ(Action(name)->isEnabled(), enabled) << name;
    for (const char* name : kAlwaysEnabled) EXPECT_TRUE(Action(name)->isEnabled()) << name;
  }

  // Counts calls of the switch hook; each lock, switch or forced return to login adds one.
  int switches_ = 0;
  // Each path the window passed to the login-information hook, in call order.
  std::vector<std::filesystem::path> loginInformationFiles_;
  // The first hook records the user file and returns no dialog, so nothing opens. The second only
  // counts. Both capture this, so they are valid only while the fixture lives.
  AccountWindowHooks hooks_{[this](ShownUserFile& user) -> QDialog* {
                              loginInformationFiles_.push_back(user.Path());
                              return nullptr;
                            },
                            [this] { ++switches_; }};
  // A QPointer so that tests can see the window delete itself on lock, switch or close: it then
  // reads null.
  QPointer<frmMain> window_;
};

TEST_F(AccountWindowTest, MenusAndToolbarFollowTheRowCommandStateThroughLoadDeleteAndClick) {
  // With three accounts the first row is picked on opening, so the row commands start enabled.
  Open(3);
  ExpectRowCommands(true);

  // Only the first message box gets Yes. The later delete prompts in this test are the ones its
  // comments mark as answered No.
  fakes_.messages.answers = {MessageBox::Answer::Yes};
  Action("Button3")->trigger();  // deletes row 1
  // The deleted account was the picked one, so no row is picked afterwards.
  ExpectRowCommands(false);
  EXPECT_EQ(LV()->model()->rowCount(), 2);
  Action("mnuabout")->trigger();
  Dialog("frmAbout")->close();
  Settle();
  ExpectRowCommands(false);  // a dialog leaves them as they were
  // The list moved its current row by itself: that is no click, so a
  // double-click now, without a click before it, edits nothing.
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, RowCentre(1), LV()->viewport()->mapToGlobal(RowCentre(1)),
                          Qt::LeftButton, Qt::LeftButton, {});
  // The event is built by hand so that the view gets a lone double-click, with no press and
  // release before it.
  QApplication::sendEvent(LV()->viewport(), &doubleClick);
  EXPECT_EQ(Dialog("frmEdit"), nullptr);

  // After Title 1 is gone, row 1 holds Title 2. The prompt text below proves that the click picked
  // it.
  Click(1);  // the row the list moved to
  ExpectRowCommands(true);
  Action("mnudelete")->trigger();  // answered No
  EXPECT_EQ(fakes_.messages.shown.back().text, "Are you sure you want to delete Title 2?");

  Click(2);
  Action("mnudelete")->trigger();
  EXPECT_EQ(fakes_.messages.shown.back().text, "Are you sure you want to delete Title 3?");
  // currentIndex is 0-based: row 1 there is the second row, Title 3.
  EXPECT_EQ(LV()->currentIndex().row(), 1);
}

TEST_F(AccountWindowTest, TheHighlightShowsTheRowTheCommandsActOnAndNothingWhenThereIsNone) {
  Open(3);
  // On opening, the first row is both picked and highlighted.
  EXPECT_EQ(Highlighted(), std::vector<int>{1});
  Click(2);
  EXPECT_EQ(Highlighted(), std::vector<int>{2});

  // Neither a click on the blank area below the rows nor a Ctrl+click on the
  // highlighted row is an item click: row 2 stays the one the commands act on.
  const QPoint blank(20, LV()->viewport()->height() - 5);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QTest::mouseClick(LV()->viewport(), button, {}, blank);
    // A right click may open the context menu as a popup. It is closed so the next click reaches
    // the list again.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    EXPECT_EQ(Highlighted(), std::vector<int>{2}) << button;
  }
  QTest::mouseClick(LV()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(2));
  EXPECT_EQ(Highlighted(), std::vector<int>{2});
  Action("mnudelete")->trigger();  // answered No
  EXPECT_EQ(fakes_.messages.shown.back().text, "Are you sure you want to delete Title 2?");

  // This Yes deletes Title 2, the picked account, leaving Title 1 and Title 3.
  fakes_.messages.answers = {MessageBox::Answer::Yes};
  Action("mnudelete")->trigger();
  ExpectRowCommands(false);
  EXPECT_EQ(Highlighted(), std::vector<int>{});
  // Giving focus to an item view can make it set a current index. The checks after it show that no
  // row becomes picked or highlighted that way.
  LV()->setFocus();
  EXPECT_EQ(Highlighted(), std::vector<int>{}) << "the list taking the focus is no item click";
  ExpectRowCommands(false);

  // The keyboard picks a row as a click does.
  QTest::keyClick(LV(), Qt::Key_Down);
  EXPECT_EQ(Highlighted(), std::vector<int>{1});
  ExpectRowCommands(true);
  // The second Down reaches row 2, which after the deletion holds Title 3, as the prompt confirms.
  QTest::keyClick(LV(), Qt::Key_Down);
  Action("mnudelete")->trigger();  // answered No
  EXPECT_EQ(fakes_.messages.shown.back().text, "Are you sure you want to delete Title 3?");
}

// Tab follows the screen through the boxes and buttons, over the eye and the
// die inside the password box, so that notes typed after the website go into
// the notes.
TEST_F(AccountWindowTest, TabGoesThroughTheAccountDialogsInTheirOrderOnScreen) {
  Open(1);
  for (const char* command : {"mnunew", "mnuedit"}) {
    // Names which of the two commands a failure came from.
    SCOPED_TRACE(command);
    Action(command)->trigger();
    // The C string is compared through std::string, so the text is compared and not the pointer.
    QPointer<QDialog> dialog = Dialog(command == std::string("mnunew") ? "frmNew" : "frmEdit");
    ASSERT_TRUE(dialog);
    Find<QLineEdit>(dialog, "Text1")->setFocus();
    // Nine steps starting from Text1 end back on Text1, so the order shown is the full cycle.
    EXPECT_EQ(TabWalk(dialog, 9), (std::vector<std::string>{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6",
                                                            "Command2", "Command1", "Text1"}));
    auto* password = Find<QLineEdit>(dialog, "Text3");
    // The reveal and generate actions sit inside the password box as its own actions, which is why
    // the walk above never stops on them.
    for (const char* action : {"RevealPassword", "GeneratePassword"})
      EXPECT_TRUE(password->actions().contains(Find<QAction>(dialog, action))) << action << " is in the box";

    Find<QLineEdit>(dialog, "Text5")->setFocus();
    // Tab from Text5 lands in the notes box. The Return typed next must insert a line break there;
    // the ASSERT after it checks that the dialog was not closed by it.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(dialog->focusWidget(), "first line");
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QTest::keyClicks(dialog->focusWidget(), "second line");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Find<QPlainTextEdit>(dialog, "Text6")->toPlainText().contains("first line\nsecond line"));
    dialog->close();
    Settle();
  }
  // Both dialogs were closed without saving, so the file still holds only the one account written
  // by Open.
  EXPECT_EQ(FileRows().size(), 1u) << "nothing was saved";
}

TEST_F(AccountWindowTest, AnEmptyListLeavesOnlyTheCommandsThatNeedNoRow) {
  // With no accounts there is nothing to pick, so only the commands in kAlwaysEnabled are on.
  Open(0);
  ExpectRowCommands(false);

  // A right click on the list's empty area shows the Account menu as the context menu.
  QTest::mouseClick(LV()->viewport(), Qt::RightButton, {}, QPoint(40, 40));
  auto* menu = Find<QMenu>(window_, "mnuaccounts");
  EXPECT_EQ(QApplication::activePopupWidget(), menu) << "the right button opens the Account menu";
  menu->close();
}

TEST_F(AccountWindowTest, MenusAndToolbarCarryTheirCaptionsOrderSeparatorsAndShortcuts) {
  Open(0);
  // Lists the actions as one string: "-" for a separator, otherwise the text with its shortcut in
  // brackets when it has one, as in "Lock [Ctrl+L]".
  const auto describe = [](const QList<QAction*>& actions) {
    QStringList items;
    for (const QAction* a : actions) {
      if (a->isSeparator()) {
        items << QStringLiteral("-");
      } else {
        const QString shortcut = a->shortcut().toString();
        items << a->text() + (shortcut.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(shortcut));
      }
    }
    return items.join(QStringLiteral(" | "));
  };
  QStringList menus;
  // Each top-level action of the menu bar carries its menu, whose items are described after the
  // menu's own caption.
  for (const QAction* menu : window_->menuBar()->actions())
    menus << menu->text() + ": " + describe(menu->menu()->actions());
  EXPECT_EQ(menus,
            QStringList({
                "&File: Login Information... | Options... | - | Import Accounts from CSV... | "
                "Export Accounts to CSV... | - | Lock [Ctrl+L] | Switch Users [Alt+Backspace] | - | Quit [Ctrl+Q]",
                "&Account: New... [Ctrl+N] | Edit... | Delete... | - | Copy to Clipboard | - | "
                "Send E-Mail... | Visit Website... [Ctrl+W] | - | Find... [Ctrl+F] | - | "
                "Check Passwords...",
                "&View: Show Passwords",
                "&Help: Help Manual (PDF)... [Ctrl+H] | Text Manual... | - | Visit Homepage... | - | "
                "About Keyloft...",
            }));
  // The clipboard submenu is checked on its own, because its parent menu entry shows only as "Copy
  // to Clipboard".
  EXPECT_EQ(describe(Find<QMenu>(window_, "mnuclipboard")->actions()),
            "User Name | Password | E-Mail Address | Website");

  QStringList tips;
  auto* toolbar = Find<QToolBar>(window_, "Toolbar1");
  // Toolbar buttons are described by their tool tips, with "-" for separators.
  for (const QAction* a : toolbar->actions()) tips << (a->isSeparator() ? QStringLiteral("-") : a->toolTip());
  EXPECT_EQ(tips.join(QStringLiteral(" | ")),
            "New Account... | Edit Account... | Delete Account... | - | Clipboard | - | Send E-Mail... | "
            "Visit Website... | - | Login Information...");
  EXPECT_EQ(toolbar->height(), 42);
  EXPECT_EQ(toolbar->iconSize(), QSize(32, 32));
}

TEST_F(AccountWindowTest, TheListIsLaidOutBelowTheToolbarOnEveryResize) {
  Open(2);
  // A fixed size makes the geometry below depend only on the layout rules. Settle lets the resize
  // be handled first.
  window_->resize(700, 500);
  Settle();
  const QWidget* client = window_->centralWidget();
  // The user is not sealed: the notice that says so stands above the list.
  auto* notice = Find<QWidget>(window_, "sealNotice");
  ASSERT_TRUE(notice->isVisible());
  const int height = notice->height();
  EXPECT_GT(height, 20);
  // The notice starts 45 pixels down the client area, and its right edge stops 5 pixels short of
  // the client width.
  EXPECT_EQ(notice->geometry(), QRect(0, 45, client->width() - 5, height));
  // The list starts right under the notice. With a notice 30 pixels high, it would start at y 75
  // and be the client height minus 80 tall.
  EXPECT_EQ(LV()->geometry(), QRect(0, 45 + height, client->width() - 5, client->height() - 50 - height));
  // The find box ends where the list ends, in the toolbar's strip, and the
  // toolbar stops short of it.
  const QRect find = Find<QLineEdit>(window_, "txtFind")->geometry();
  EXPECT_EQ(find.right(), LV()->geometry().right());
  EXPECT_GE(find.top(), 0);
  EXPECT_LE(find.bottom(), 42);
  // The toolbar's right edge must not reach past the left edge of the find box.
  EXPECT_LE(Find<QToolBar>(window_, "Toolbar1")->geometry().right(), find.left());

  // Once the user is sealed, the notice goes and the list takes its place.
  const QString first = LV()->model()->index(0, 0).data().toString();
  Find<QPushButton>(window_, "cmdSealNow")->click();
  EXPECT_FALSE(notice->isVisible());
  EXPECT_EQ(LV()->geometry(), QRect(0, 45, client->width() - 5, client->height() - 50));
  // Sealing writes a header that ReadSealHeader accepts into the fields of record 1 of the user
  // file.
  EXPECT_TRUE(seal::ReadSealHeader(db_.ReadRecord(UserFile(), 1).fields));
  EXPECT_EQ(LV()->model()->rowCount(), 2);
  // The list is rebuilt after sealing with the same two accounts in the same order.
  EXPECT_EQ(LV()->model()->index(0, 0).data().toString(), first);
}

TEST_F(AccountWindowTest, TheClipboardButtonOpensItsSubmenuBelowIt) {
  Open(1);
  // Button5 is the toolbar's clipboard button; triggering it pops up the clipboard submenu.
  Action("Button5")->trigger();
  auto* submenu = Find<QMenu>(window_, "mnuclipboard");
  ASSERT_EQ(QApplication::activePopupWidget(), submenu);
  // The submenu's top-left corner is at (124, 40) in the central widget, mapped to screen
  // coordinates.
  EXPECT_EQ(submenu->pos(), window_->centralWidget()->mapToGlobal(QPoint(124, 40)));
  submenu->close();
}

TEST_F(AccountWindowTest, ADoubleClickOnARowEditsThatRowAndOneOnTheBlankAreaNothing) {
  Open(3);
  // The point lies below the last of the three rows, so neither the click nor the double-click
  // hits an item.
  QTest::mouseClick(LV()->viewport(), Qt::LeftButton, {}, QPoint(20, LV()->viewport()->height() - 5));
  QTest::mouseDClick(LV()->viewport(), Qt::LeftButton, {}, QPoint(20, LV()->viewport()->height() - 5));
  Settle();
  EXPECT_EQ(Dialog("frmEdit"), nullptr);

  Click(2);
  // Row 2 is clicked first, so the double-click edits the account already picked, Title 2.
  QTest::mouseDClick(LV()->viewport(), Qt::LeftButton, {}, RowCentre(2));
  QDialog* edit = Dialog("frmEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(Find<QLineEdit>(edit, "Text1")->text(), "Title 2");
  // The edit dialog disables the main window while it is open.
  EXPECT_FALSE(window_->isEnabled());
}

TEST_F(AccountWindowTest, NextAfterABlankTitleStillSaves) {
  Open(1);
  Action("mnunew")->trigger();
  QPointer<QDialog> dialog = Dialog("frmNew");
  ASSERT_TRUE(dialog);
  auto* save = Find<QPushButton>(dialog, "Command2");
  // Before the first attempt the button reads "Save Account".
  EXPECT_EQ(save->text(), "Save Account");

  // A blank title shows the message and relabels the button to "Next", and the dialog stays open
  // for another attempt.
  save->click();
  EXPECT_EQ(fakes_.messages.shown.back().text, "The 'Display Title' field is blank.");
  EXPECT_EQ(save->text(), "Next");
  ASSERT_TRUE(dialog->isVisible());

  // The spaces around the title are trimmed before saving, as the stored row "Bank" shows.
  Find<QLineEdit>(dialog, "Text1")->setText("  Bank  ");
  Find<QLineEdit>(dialog, "Text3")->setText("pin");
  save->click();
  Settle();

  EXPECT_FALSE(dialog);
  EXPECT_TRUE(window_->isEnabled());
  ASSERT_EQ(LV()->model()->rowCount(), 2);
  EXPECT_EQ(LV()->model()->index(1, 0).data().toString(), "Bank");
  // The new account is appended to the end of the file, with the untouched fields empty.
  EXPECT_EQ(FileRows().back(), (AccountRow{{"Bank", "", "pin", "", "", ""}}));
}

TEST_F(AccountWindowTest, EveryDialogDisablesTheWindowUntilItClosesInAnyWay) {
  Open(1);
  // A snapshot of the user file. No case may change it, even though a title is typed each time.
  const std::string before = ReadBytes(UserFile());
  const struct {
    const char* command;
    const char* dialog;
    // An empty string means the close box, reached through close(); "Escape" means the key;
    // anything else names a button.
    const char* closedBy;  // a button, or "" for the close box, or "Escape"
  } cases[] = {
      {"mnunew", "frmNew", "Command1"},   {"Button1", "frmNew", ""},  {"mnunew", "frmNew", "Escape"},
      {"mnuedit", "frmEdit", "Command1"}, {"Button2", "frmEdit", ""}, {"mnuabout", "frmAbout", "Command1"},
      {"mnuabout", "frmAbout", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " closed by '" + c.closedBy + "'");
    Action(c.command)->trigger();
    QPointer<QDialog> dialog = Dialog(c.dialog);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(window_->isEnabled());
    // While the dialog is open, the window's Ctrl+N must not open a second dialog. The count that
    // follows is still one.
    QTest::keyClick(window_, Qt::Key_N, Qt::ControlModifier);  // the shortcut of "New..." does nothing now
    EXPECT_EQ(window_->findChildren<QDialog*>().size(), 1);
    // Only the account dialogs have a Text1; About has none and is skipped.
    if (auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))) title->setText("typed, then cancelled");

    if (std::string(c.closedBy) == "Escape") {
      QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (*c.closedBy) {
      Find<QPushButton>(dialog, c.closedBy)->click();
    } else {
      dialog->close();
    }
    Settle();

    EXPECT_FALSE(dialog);
    // The window is enabled again however the dialog went.
    EXPECT_TRUE(window_->isEnabled());
  }
  EXPECT_EQ(ReadBytes(UserFile()), before);
}

TEST_F(AccountWindowTest, PasswordsAreMaskedUntilRevealedAndTheDotsDoNotTellTheLength) {
  // The accounts are written straight to records 2 to 4, and Open(0) adds none, so these three are
  // the list's rows in this order.
  db_.WriteRecord(test::Locked(db_), {"Short", "", "ab", "", "", ""}, UserFile(), 2);
  db_.WriteRecord(test::Locked(db_), {"Long", "", "a much longer password", "", "", ""}, UserFile(), 3);
  db_.WriteRecord(test::Locked(db_), {"None", "", "", "", "", ""}, UserFile(), 4);
  Open(0);
  const auto cell = [&](int row) { return LV()->model()->index(row, 2).data().toString(); };
  // Every non-empty password shows as the same eight dots, so two and twenty-two characters look
  // alike.
  const QString dots(8, QChar(0x2022));
  EXPECT_EQ(cell(0), dots);
  EXPECT_EQ(cell(1), dots);
  // An empty password shows empty, not as dots.
  EXPECT_EQ(cell(2), "");

  Action("mnushowpasswords")->trigger();
  // "Show Passwords" reveals them in the list only. The edit dialog below still opens masked.
  EXPECT_EQ(cell(1), "a much longer password");

  Click(2);
  Action("mnuedit")->trigger();
  QDialog* edit = Dialog("frmEdit");
  auto* password = Find<QLineEdit>(edit, "Text3");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  Find<QAction>(edit, "RevealPassword")->trigger();
  EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password->text(), "a much longer password");
}

// "Generate..." opens the generator over the account dialog; "Use" fills the
// password box, which stays masked, and the account is saved with it.
TEST_F(AccountWindowTest, AGeneratedPasswordFillsThePasswordBoxStillMasked) {
  Open(1);
  const struct {
    const char* command;
    const char* dialog;
    // "cmdUse" takes the password; "cmdCancel" and "Escape" must leave the box as it was.
    const char* closedBy;  // a button of the generator, or "Escape"
  } cases[] = {
      {"mnunew", "frmNew", "cmdUse"},
      {"mnuedit", "frmEdit", "cmdUse"},
      {"mnuedit", "frmEdit", "cmdCancel"},
      {"mnuedit", "frmEdit", "Escape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " closed by " + c.closedBy);
    Action(c.command)->trigger();
    QPointer<QDialog> dialog = Dialog(c.dialog);
    ASSERT_TRUE(dialog);
    auto* password = Find<QLineEdit>(dialog, "Text3");
    const QString before = password->text();
    // By its shortcut, from the box it fills.
    QApplication::setActiveWindow(dialog);
    password->setFocus();
    QTest::keyClick(password, Qt::Key_G, Qt::ControlModifier);
    QPointer<QDialog> generator = dialog->findChild<QDialog*>(QStringLiteral("frmGenerate"));
    ASSERT_TRUE(generator);
    EXPECT_TRUE(generator->isVisible());
    // While the generator is open, the account dialog is disabled.
    EXPECT_FALSE(dialog->isEnabled());

    Find<QSpinBox>(generator, "spnLength")->setValue(33);
    const QString made = Find<QPlainTextEdit>(generator, "txtPreview")->toPlainText();
    // Setting the length regenerates the preview at once: 33 characters for a length of 33.
    ASSERT_EQ(made.size(), 33);
    if (std::string(c.closedBy) == "Escape") {
      QTest::keyClick(generator, Qt::Key_Escape);
    } else {
      Find<QPushButton>(generator, c.closedBy)->click();
    }
    Settle();

    EXPECT_FALSE(generator);
    EXPECT_TRUE(dialog->isEnabled());
    const QString kept = password->text();
    // Only "Use" replaces the password; otherwise the box keeps what it had before the generator
    // opened.
    EXPECT_EQ(kept, std::string(c.closedBy) == "cmdUse" ? made : before);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // A new account needs a title, or saving would stop at the blank-title message.
    if (std::string(c.command) == "mnunew") Find<QLineEdit>(dialog, "Text1")->setText("Generated");
    Find<QPushButton>(dialog, "Command2")->click();
    Settle();
    EXPECT_FALSE(dialog);
    // The new account is the last; the edited one is row 1.
    const auto rows = FileRows();
    // In a new dialog the saved account is the last row of the file; in an edit dialog it is row
    // 1, the one picked on opening.
    EXPECT_EQ((std::string(c.command) == "mnunew" ? rows.back() : rows.front())[Column::Password], kept.toStdString());
  }
}

TEST_F(AccountWindowTest, TheGeneratorOffersNoPasswordWithoutAGroupAndANewOneOnEveryChange) {
  Open(0);
  Action("mnunew")->trigger();
  Find<QAction>(Dialog("frmNew"), "GeneratePassword")->trigger();
  auto* generator = Dialog("frmNew")->findChild<QDialog*>(QStringLiteral("frmGenerate"));
  ASSERT_NE(generator, nullptr);
  auto* length = Find<QSpinBox>(generator, "spnLength");
  auto* preview = Find<QPlainTextEdit>(generator, "txtPreview");
  auto* strength = Find<QLabel>(generator, "lblStrength");
  auto* use = Find<QPushButton>(generator, "cmdUse");
  // It starts with the options last chosen in this run; these are the first.
  length->setValue(20);
  for (const char* name : {"chkUpper", "chkLower", "chkDigits", "chkSymbols"})
    Find<QCheckBox>(generator, name)->setChecked(true);
  Find<QCheckBox>(generator, "chkLookAlikes")->setChecked(false);
  EXPECT_EQ(length->minimum(), 8);
  EXPECT_EQ(length->maximum(), 100);
  EXPECT_EQ(preview->toPlainText().size(), 20);
  // With all four groups, no look-alikes option and 20 characters, the reported strength is 130
  // bits.
  EXPECT_EQ(strength->text(), "Strength: 130 bits");

  const char* groups[] = {"chkUpper", "chkLower", "chkDigits", "chkSymbols"};
  // All groups start checked, so each click turns one off, and each change must make a new
  // preview.
  for (const char* name : groups) {
    const QString shown = preview->toPlainText();
    Find<QCheckBox>(generator, name)->click();
    EXPECT_NE(preview->toPlainText(), shown) << name;
  }
  // With no group left there is nothing to draw from: the preview is empty, and both Use and New
  // are disabled.
  EXPECT_EQ(preview->toPlainText(), "");
  EXPECT_EQ(strength->text(), "Choose at least one group of characters.");
  EXPECT_FALSE(use->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(generator, "cmdNew")->isEnabled());

  Find<QCheckBox>(generator, "chkDigits")->click();
  // With the look-alikes option now checked, the digits drawn are only 2 to 9. Eight symbols give
  // 3 bits each, so 20 of them give 60 bits.
  Find<QCheckBox>(generator, "chkLookAlikes")->click();
  EXPECT_TRUE(use->isEnabled());
  EXPECT_EQ(strength->text(), "Strength: 60 bits");
  const QString digits = preview->toPlainText();
  EXPECT_EQ(digits.size(), 20);
  EXPECT_TRUE(std::ranges::all_of(digits, [](QChar d) { return d >= QLatin1Char('2') && d <= QLatin1Char('9'); }))
      << digits.toStdString();
  Find<QPushButton>(generator, "cmdNew")->click();
  // "New" draws a fresh password with the same options.
  EXPECT_NE(preview->toPlainText(), digits);

  // The length box is the generator's only spin box, so findChild finds it without a name.
  generator->findChild<QSpinBox*>()->setFocus();
  EXPECT_EQ(TabWalk(generator, 11),
            (std::vector<std::string>{"spnLength", "chkUpper", "chkLower", "chkDigits", "chkSymbols", "chkLookAlikes",
                                      "txtPreview", "cmdNew", "cmdUse", "cmdCancel", "spnLength"}));
}

// Cancelled or used, the options chosen are where the next generator starts.
TEST_F(AccountWindowTest, TheGeneratorStartsWithTheOptionsLastChosen) {
  Open(1);
  struct Options {
    int length;
    bool symbols;
    bool lookAlikes;
  };
  const struct {
    const char* command;
    const char* dialog;
    const char* closedBy;
    // The options set in this case. The next case's generator must open with exactly these.
    Options chosen;
  } cases[] = {
      {"mnunew", "frmNew", "cmdCancel", {41, false, true}},
      {"mnuedit", "frmEdit", "cmdUse", {12, true, false}},
      {"mnunew", "frmNew", "cmdCancel", {12, true, false}},
  };
  // Empty on the first pass, so the first generator is not checked; it may carry options left by
  // earlier tests.
  std::optional<Options> last;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Action(c.command)->trigger();
    QPointer<QDialog> dialog = Dialog(c.dialog);
    ASSERT_TRUE(dialog);
    Find<QAction>(dialog, "GeneratePassword")->trigger();
    QPointer<QDialog> generator = dialog->findChild<QDialog*>(QStringLiteral("frmGenerate"));
    ASSERT_TRUE(generator);
    auto* length = Find<QSpinBox>(generator, "spnLength");
    auto* symbols = Find<QCheckBox>(generator, "chkSymbols");
    auto* lookAlikes = Find<QCheckBox>(generator, "chkLookAlikes");
    if (last) {
      EXPECT_EQ(length->value(), last->length);
      EXPECT_EQ(symbols->isChecked(), last->symbols);
      EXPECT_EQ(lookAlikes->isChecked(), last->lookAlikes);
      // The preview opens already drawn, at the restored length.
      EXPECT_EQ(Find<QPlainTextEdit>(generator, "txtPreview")->toPlainText().size(), last->length);
    }
    length->setValue(c.chosen.length);
    symbols->setChecked(c.chosen.symbols);
    lookAlikes->setChecked(c.chosen.lookAlikes);
    last = c.chosen;
    // Settings are kept whether the generator is closed by Use or by Cancel; the second and third
    // cases cover one each.
    Find<QPushButton>(generator, c.closedBy)->click();
    Settle();
    // The account dialog is closed without saving, so the next case starts from the main window.
    dialog->close();
    Settle();
  }
}

TEST_F(AccountWindowTest, TheBoxesTakeNoMoreThanTheirFieldsHold) {
  Open(0);
  Action("mnunew")->trigger();
  QDialog* dialog = Dialog("frmNew");
  auto* title = Find<QLineEdit>(dialog, "Text1");
  QTest::keyClicks(title, QString(101, QLatin1Char('t')));
  // The title box holds at most 100 characters, so the 101st typed is dropped.
  EXPECT_EQ(title->text().size(), 100);

  // A line break is stored as two characters and counts as two.
  auto* notes = Find<QPlainTextEdit>(dialog, "Text6");
  // The notes hold 3000 characters at most, with a line break counted as two: 2990 plus 5 breaks
  // reaches 3000, so only 5 of the 10 survive.
  notes->setPlainText(QString(2990, QLatin1Char('n')) + QString(10, QLatin1Char('\n')));
  EXPECT_EQ(notes->toPlainText(), QString(2990, QLatin1Char('n')) + QString(5, QLatin1Char('\n')));
  notes->insertPlainText(QStringLiteral("more"));
  // The box is full, so "more" is not inserted and the length stays 2990 plus 5.
  EXPECT_EQ(notes->toPlainText().size(), 2995);

  title->setText("Notes");
  Find<QPushButton>(dialog, "Command2")->click();
  // Line breaks are written to the file as CR LF pairs, which is why they count as two characters.
  EXPECT_EQ(FileRows().back()[Column::Notes], std::string(2990, 'n') + "\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(AccountWindowTest, ACopiedPasswordIsTakenOffTheClipboardWhenTheWindowGoes) {
  Open(1);
  // mnupw copies the picked account's password, which for the account written by Open(1) is "pw1".
  Action("mnupw")->trigger();
  EXPECT_EQ(fakes_.clipboard.text, "pw1");
  EXPECT_TRUE(fakes_.clipboard.secret);
  auto* timer = Find<QTimer>(window_, "secretTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  // The clipboard would be cleared 30,000 ms, that is 30 seconds, after the copy.
  EXPECT_EQ(timer->interval(), 30'000);

  // Closing the window clears the secret at once, without waiting for the timer.
  window_->close();
  Settle();

  EXPECT_FALSE(window_);
  EXPECT_EQ(fakes_.clipboard.text, "");
}

TEST_F(AccountWindowTest, LoginInformationAndSwitchUsersGoToTheLoginSide) {
  Open(1);
  Action("mnuedituser")->trigger();
  Action("Button10")->trigger();
  // The menu entry and the toolbar button each call the hook once with the current user file.
  EXPECT_EQ(loginInformationFiles_, (std::vector<std::filesystem::path>{UserFile(), UserFile()}));

  Action("mnuswitch")->trigger();
  Settle();
  // Switching calls the switch hook once, and the window deletes itself.
  EXPECT_EQ(switches_, 1);
  EXPECT_FALSE(window_) << "the account window closes";
}

TEST_F(AccountWindowTest, AWindowWhoseUserFileIsGoneGoesBackToTheLoginWindow) {
  // User 7 has no file, so the window can't load its accounts.
  const auto gone = db_.UserFile(7);
  window_ = new frmMain(db_, 7, UserIdentity::Read(gone), {}, fakes_.services, hooks_);
  window_->show();
  Settle();

  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  // It shows the changed-elsewhere message once, then hands back to login and deletes itself.
  EXPECT_EQ(fakes_.messages.shown[0].text, kChangedElsewhereMessage);
  EXPECT_EQ(switches_, 1);
  EXPECT_FALSE(window_);
}

TEST_F(AccountWindowTest, ASaveRefusedAfterAnotherWindowsChangeClosesTheDialogAndGoesBackToTheLoginWindow) {
  Open(1);
  // A separate Database object appends record 3, so the file no longer matches what the window
  // loaded.
  Database(app_.path())
      .WriteRecord(test::Locked(Database(app_.path())), RecordFromRow(Account(2)), UserFile(),
                   3);  // another window appends
  // The snapshot is taken after that append; the refused save must leave it as it is.
  const std::string before = ReadBytes(UserFile());
  Action("mnunew")->trigger();
  QPointer<QDialog> dialog = Dialog("frmNew");
  Find<QLineEdit>(dialog, "Text1")->setText("Bank");

  Find<QPushButton>(dialog, "Command2")->click();
  // The switch waits until the message has been handled; it only happens once the events run.
  EXPECT_EQ(switches_, 0) << "not while the message is shown";
  Settle();

  EXPECT_FALSE(dialog);
  EXPECT_EQ(fakes_.messages.shown.back().text, kChangedElsewhereMessage);
  EXPECT_EQ(switches_, 1);
  EXPECT_FALSE(window_);
  // The refused save wrote nothing.
  EXPECT_EQ(ReadBytes(UserFile()), before);
}

// Accounts with the given titles and the user names user1, user2 and so on.
class FindTest : public AccountWindowTest {
 protected:
  // Writes one account per title from record 2 on, with user name "user" plus its 1-based number,
  // and opens the window without adding more.
  void Open(const std::vector<const char*>& titles) {
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(titles.size()); ++i)
      db_.WriteRecord(test::Locked(db_),
                      {titles[static_cast<std::size_t>(i - 1)], "user" + std::to_string(i), "pw", "", "", ""},
                      UserFile(), i + 1);
    AccountWindowTest::Open(0);
  }
  QLineEdit* FindBox() const { return Find<QLineEdit>(window_, "txtFind"); }
  std::vector<std::string> ShownTitles() const {
    std::vector<std::string> titles;
    // The titles in the order the list shows them, so with a filter only the matching rows appear.
    for (int v = 0; v < LV()->model()->rowCount(); ++v)
      titles.push_back(LV()->model()->index(v, 0).data().toString().toStdString());
    return titles;
  }
  std::vector<std::string> FileTitles() {
    std::vector<std::string> titles;
    // The titles in file order, whether or not they are shown.
    for (const AccountRow& row : FileRows()) titles.emplace_back(row[Column::Title]);
    return titles;
  }
  // Saves the open dialog with this title typed.
  void SaveDialog(const char* name, const char* title) {
    QPointer<QDialog> dialog = Dialog(name);
    // ASSERT only ends this helper, not the test, so callers continue even if it fails.
    ASSERT_TRUE(dialog);
    Find<QLineEdit>(dialog, "Text1")->setText(QString::fromUtf8(title));
    Find<QPushButton>(dialog, "Command2")->click();
    Settle();
    ASSERT_FALSE(dialog);
  }
};

// Enter in the find box picks the first account shown and moves there; Enter
// on the picked row opens it, as a double-click does.
TEST_F(FindTest, EnterGoesFromTheFindBoxToTheFirstRowShownAndOpensIt) {
  Open({"Mail", "Bank A", "bank B"});
  QApplication::setActiveWindow(window_);
  // "bank" matches both "Bank A" and "bank B" without regard to case.
  QTest::keyClicks(FindBox(), "bank");
  // bank B is picked first, so the checks below show that Return moves the pick back to the first
  // row shown.
  Click(2);
  FindBox()->setFocus();
  QTest::keyClick(FindBox(), Qt::Key_Return);
  EXPECT_TRUE(LV()->hasFocus());
  EXPECT_EQ(Highlighted(), std::vector<int>{1});
  // Enter on the picked row opens it for editing, as a double-click would.
  QTest::keyClick(LV(), Qt::Key_Enter);
  ASSERT_NE(Dialog("frmEdit"), nullptr);
  EXPECT_EQ(Find<QLineEdit>(Dialog("frmEdit"), "Text1")->text(), "Bank A");
}

TEST_F(FindTest, TheCommandsActOnTheRecordOfTheAccountPickedAmongThoseShown) {
  Open({"Bank A", "Mail", "bank B", "Shop", "BANK C"});
  // A width is set by hand so the check below shows filtering does not reset the columns.
  LV()->horizontalHeader()->resizeSection(0, 160);
  QTest::keyClicks(FindBox(), "Bank");
  EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Bank A", "bank B", "BANK C"}));
  EXPECT_EQ(LV()->horizontalHeader()->sectionSize(0), 160) << "the columns keep their widths";

  Click(2);
  // Row 2 of the filtered list is bank B, the third record, so its user name is user3.
  Action("mnuun")->trigger();
  EXPECT_EQ(fakes_.clipboard.text, "user3");

  // A double-click edits the record of the row shown; renamed so that it no
  // longer matches, the account leaves the list shown, and the commands go
  // off as the account they acted on is hidden.
  QTest::mouseDClick(LV()->viewport(), Qt::LeftButton, {}, RowCentre(2));
  ASSERT_NE(Dialog("frmEdit"), nullptr);
  EXPECT_EQ(Find<QLineEdit>(Dialog("frmEdit"), "Text1")->text(), "bank B");
  SaveDialog("frmEdit", "Savings B");
  // The edit changes only that record's title; the file keeps its order.
  EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Bank A", "Mail", "Savings B", "Shop", "BANK C"}));
  EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Bank A", "BANK C"}));
  // The account that was picked is now hidden, so nothing is picked and the commands go off.
  ExpectRowCommands(false);
  EXPECT_EQ(Highlighted(), std::vector<int>{});

  Click(2);
  fakes_.messages.answers = {MessageBox::Answer::Yes};
  // Row 2 of the filtered list is now BANK C, and that is the account deleted.
  Action("Button3")->trigger();
  EXPECT_EQ(fakes_.messages.shown.back().text, "Are you sure you want to delete BANK C?");
  EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Bank A", "Mail", "Savings B", "Shop"}));
  EXPECT_EQ(ShownTitles(), std::vector<std::string>{"Bank A"});

  // New accounts go to the end of the file, and show when they match.
  Action("mnunew")->trigger();
  SaveDialog("frmNew", "Zoo");
  Action("mnunew")->trigger();
  // This title contains "bank" in "bank D", so it matches and shows.
  SaveDialog("frmNew", "Bänk and bank D");
  EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Bank A", "Mail", "Savings B", "Shop", "Zoo", "Bänk and bank D"}));
  EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Bank A", "Bänk and bank D"}));

  Click(2);
  Action("mnuedit")->trigger();
  EXPECT_EQ(Find<QLineEdit>(Dialog("frmEdit"), "Text1")->text(), "Bänk and bank D");
  SaveDialog("frmEdit", "Bank E");
  EXPECT_EQ(FileTitles().back(), "Bank E");
  EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Bank A", "Bank E"}));
  // Bank E is the last record of the file, but it is row 2 among those shown.
  EXPECT_EQ(Highlighted(), std::vector<int>{2}) << "still matching, the edited account stays picked";

  // Without a text the list shows the file again, row for record.
  FindBox()->clear();
  EXPECT_EQ(ShownTitles(), FileTitles());
  // Unfiltered, the picked account shows at its place in the file: Bank A, Mail, Savings B, Shop,
  // Zoo, Bank E, so row 6.
  EXPECT_EQ(Highlighted(), std::vector<int>{6});
}

TEST_F(FindTest, TheKeyboardFindsAndPicksAnAccount) {
  Open({"Bank", "Mail", "Shop"});
  window_->activateWindow();
  QApplication::setActiveWindow(window_);
  EXPECT_EQ(QApplication::focusWidget(), LV()) << "the window opens with the list in the focus";

  // Ctrl+F moves the focus from the list into the find box.
  QTest::keyClick(LV(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), FindBox());
  QTest::keyClicks(FindBox(), "MAIL");
  EXPECT_EQ(ShownTitles(), std::vector<std::string>{"Mail"});
  ExpectRowCommands(false);  // the account picked at the start, Bank, is hidden
  // Five steps from the find box pass the two seal-notice buttons and the list and come back,
  // closing the cycle.
  EXPECT_EQ(TabWalk(window_, 5),
            (std::vector<std::string>{"txtFind", "cmdSealNow", "cmdSealExplain", "LV", "txtFind"}));

  // Down goes into the list and picks the first account shown.
  QTest::keyClick(FindBox(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), LV());
  EXPECT_EQ(Highlighted(), std::vector<int>{1});
  ExpectRowCommands(true);
  Action("mnudelete")->trigger();  // answered No
  EXPECT_EQ(fakes_.messages.shown.back().text, "Are you sure you want to delete Mail?");

  // Ctrl+F takes what was typed as a whole, so typing replaces it; Escape
  // empties the box and the list shows every account, Mail still picked.
  QTest::keyClick(LV(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(FindBox(), "sh");
  // Ctrl+F selected the earlier "MAIL", so typing replaced it rather than adding to it.
  EXPECT_EQ(FindBox()->text(), "sh");
  EXPECT_EQ(ShownTitles(), std::vector<std::string>{"Shop"});
  QTest::keyClick(FindBox(), Qt::Key_Escape);
  EXPECT_EQ(FindBox()->text(), "");
  EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Bank", "Mail", "Shop"}));
  // Mail is the second of all three accounts, so it shows as row 2.
  EXPECT_EQ(Highlighted(), std::vector<int>{2});
  ExpectRowCommands(true);
}

// Nobody is there when the window locks: every dialog goes without saving,
// whatever was typed in it, and the window goes back to the login side.
TEST_F(AccountWindowTest, ALockClosesEveryOpenDialogWithoutSaving) {
  const struct {
    const char* command;
    const char* dialog;
    // If set, a line edit that gets text typed into it before the lock, so that losing the text
    // proves nothing is saved.
    const char* box;  // typed into, or nullptr
  } cases[] = {
      {"mnunew", "frmNew", "Text1"},     {"mnuedit", "frmEdit", "Text3"},
      {"mnuabout", "frmAbout", nullptr}, {"mnuoptions", "frmOptions", "txtLockMinutes"},
      {nullptr, nullptr, nullptr},  // no dialog open
  };
  // Counts the locks so far; each case must raise the hook count by exactly one.
  int switches = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog ? c.dialog : "no dialog");
    // Each case opens a fresh window, because the lock in the case before it deleted the old one.
    Open(1);
    const std::string before = ReadBytes(UserFile());
    QPointer<QDialog> dialog;
    QPointer<QDialog> generator;  // open over the account dialogs
    if (c.command) {
      Action(c.command)->trigger();
      dialog = Dialog(c.dialog);
      ASSERT_TRUE(dialog);
      if (c.box) Find<QLineEdit>(dialog, c.box)->setText("17");
      // Only the account dialogs have this action. The generator is opened over them so the lock
      // must close two dialogs.
      if (auto* generate = dialog->findChild<QAction*>(QStringLiteral("GeneratePassword"))) {
        generate->trigger();
        generator = dialog->findChild<QDialog*>(QStringLiteral("frmGenerate"));
        ASSERT_TRUE(generator && generator->isVisible());
      }
    }

    window_->Lock();
    // The window is hidden at once; the deletions only run in the Settle that follows.
    EXPECT_FALSE(window_->isVisible());
    Settle();

    EXPECT_FALSE(dialog);
    EXPECT_FALSE(generator);
    EXPECT_FALSE(window_);
    EXPECT_EQ(switches_, ++switches);
    EXPECT_EQ(ReadBytes(UserFile()), before);
    // The options dialog got text typed in, but no options file was written.
    EXPECT_FALSE(std::filesystem::exists(OptionsFile(app_.path())));
  }
  // The lock closes everything without asking or telling anything.
  EXPECT_TRUE(fakes_.messages.shown.empty());
}

TEST_F(AccountWindowTest, CtrlLLocksTheWindow) {
  Open(1);
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  QTest::keyClick(window_, Qt::Key_L, Qt::ControlModifier);
  Settle();
  EXPECT_FALSE(window_);
  EXPECT_EQ(switches_, 1);
}

// The code that showed a message box still runs when the lock comes: the
// lock answers a question No, and waits for that code to finish before the
// windows go, including the dialog that the box belongs to.
TEST_F(AccountWindowTest, ALockClosesAnOpenMessageBoxAndWaitsForItsCallerToFinish) {
  // A real message box with its own modal event loop, unlike the fake, which answers without
  // running one.
  QtMessageBox boxes;
  Services services{boxes,        fakes_.files,    fakes_.waitCursor, fakes_.clipboard,
                    fakes_.shell, fakes_.programs, fakes_.background};
  const struct {
    const char* dialogCommand;  // opens the dialog the box belongs to, or nullptr
    const char* command;        // shows the box
    const char* text;
  } cases[] = {
      {nullptr, "mnudelete", "Are you sure you want to delete Title 1?"},
      {"mnunew", "Command2", "The 'Display Title' field is blank."},
  };
  WriteAccounts(1);
  int switches = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    window_ = new frmMain(db_, 0, UserIdentity::Read(UserFile()), {}, services, hooks_);
    window_->show();
    Settle();
    const std::string before = ReadBytes(UserFile());
    QWidget* owner = window_;
    if (c.dialogCommand) {
      Action(c.dialogCommand)->trigger();
      // The dialog opened is the window's only child dialog here.
      owner = window_->findChildren<QDialog*>().at(0);
    }
    owner->activateWindow();
    // The box's owner is made active and waited for, so the modal box opens over it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner));
    QPointer<QWidget> dialog = owner;

    QString shown;
    // A zero-delay timer fires inside the box's own event loop, while the code that showed the box
    // is still waiting. It records the box's text and then locks.
    QTimer::singleShot(0, window_, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) shown = box->text();
      window_->Lock();
    });
    // The box's own event loop runs the lock.
    if (c.dialogCommand)
      Find<QPushButton>(owner, c.command)->click();
    else
      Action(c.command)->trigger();
    EXPECT_EQ(shown, c.text);
    // The lock has begun but has deleted nothing yet, because the caller that showed the box has
    // not returned.
    EXPECT_TRUE(window_ && dialog) << "nothing goes while the box's caller runs";
    Settle();
    Settle();

    EXPECT_FALSE(dialog);
    EXPECT_FALSE(window_);
    EXPECT_EQ(switches_, ++switches);
    // In both cases the box counts as answered No, so nothing was deleted or saved.
    EXPECT_EQ(ReadBytes(UserFile()), before);
  }
}

TEST_F(AccountWindowTest, ALockTakesTheCopiedPasswordOffTheClipboardOnlyIfItIsStillThere) {
  for (bool copiedSince : {false, true}) {
    SCOPED_TRACE(copiedSince ? "something else copied since" : "the password still there");
    Open(1);
    Action("mnupw")->trigger();
    ASSERT_EQ(fakes_.clipboard.text, "pw1");
    // Simulates another program replacing the clipboard text after the copy.
    if (copiedSince) fakes_.clipboard.text = "copied elsewhere";
    window_->Lock();
    Settle();
    EXPECT_FALSE(window_);
    // The lock clears the clipboard only while it still holds the copied password.
    EXPECT_EQ(fakes_.clipboard.text, copiedSince ? "copied elsewhere" : "");
  }
}

TEST_F(AccountWindowTest, TheIdleTimerWaitsTheMinutesTheOptionsSet) {
  const auto idleTimer = [&] { return Find<QTimer>(window_, "idleTimer"); };
  // The timer waits what is left of the minutes: a little less than all of them.
  const auto expectWait = [&](int minutes) {
    ASSERT_TRUE(idleTimer()->isActive());
    EXPECT_LE(idleTimer()->interval(), minutes * 60'000);
    EXPECT_GT(idleTimer()->interval(), minutes * 60'000 - 10'000);
  };
  Open(0);
  // With no options file the default is 5 minutes.
  expectWait(5);

  Action("mnuoptions")->trigger();
  QPointer<QDialog> dialog = Dialog("frmOptions");
  ASSERT_TRUE(dialog);
  auto* minutes = Find<QLineEdit>(dialog, "txtLockMinutes");
  EXPECT_EQ(minutes->text(), "5");
  // Text that is not a number is refused with kLockMinutesMessage, the dialog stays open, and
  // nothing is written.
  minutes->setText("half an hour");
  Find<QPushButton>(dialog, "cmdOK")->click();
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_EQ(fakes_.messages.shown[0].text, kLockMinutesMessage);
  ASSERT_TRUE(dialog && dialog->isVisible());
  EXPECT_FALSE(std::filesystem::exists(OptionsFile(app_.path())));

  minutes->setText("30");
  Find<QPushButton>(dialog, "cmdOK")->click();
  Settle();
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(window_->isEnabled());
  // A valid value is stored in the options file and restarts the timer with the new minutes.
  EXPECT_EQ(ReadOptions(app_.path()).lockMinutes, 30);
  expectWait(30);

  Action("mnuoptions")->trigger();
  EXPECT_EQ(Find<QLineEdit>(Dialog("frmOptions"), "txtLockMinutes")->text(), "30");
  Find<QLineEdit>(Dialog("frmOptions"), "txtLockMinutes")->setText("0");
  Find<QPushButton>(Dialog("frmOptions"), "cmdOK")->click();
  // Zero turns the idle lock off: the timer stops.
  EXPECT_FALSE(idleTimer()->isActive()) << "0: never";

  // The window is replaced so the next check sees a window built from the stored options only.
  delete window_;
  Settle();
  Open(0);
  EXPECT_FALSE(idleTimer()->isActive()) << "a new window reads the options";
}

}  // namespace
}  // namespace keyloft::test
