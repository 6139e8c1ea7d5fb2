/*
 * Drives the login window and both user dialogs with Qt test events, against a database in a
 * temporary app folder and fake services that record each shown message and hand out scripted
 * answers. The LoginWindow fixture writes user records straight into numbered user files. Open
 * then builds frmLogin, loads it and shows it, and appends each logged-in user number to
 * loggedIn_. Tests find widgets by object name, then click, type and tab, and check messages,
 * focus order, the hint balloon, menu state and files on disk. After a close or a login, deferred
 * deletes are flushed with sendPostedEvents so that deleted windows and dialogs are really gone
 * before they are checked.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "login/ui/frmEditUser.h"
#include "login/ui/frmLogin.h"
#include "platform/qt/OwnedDialog.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/Locked.h"
#include "tests/support/Widgets.h"

namespace keyloft {
namespace {

using test::Find;
using test::TabWalk;

class LoginWindow : public testing::Test {
 protected:
  // db_ is built on app_'s folder; app_ is declared before db_, so it already exists when db_ is
  // constructed.
  LoginWindow() : db_(app_.path()) {}

  void MakeUser(const std::string& name, const std::string& password, const std::string& hint = "") {
    // A fresh app folder may lack the database folder, and WriteRecord writes into it.
    std::filesystem::create_directories(db_.DbFolder());
    // Takes the first unused file number: with files 0 and 1 present, n stops at 2, so users are
    // numbered in the order they are made.
    std::int32_t n = 0;
    while (std::filesystem::exists(db_.UserFile(n))) ++n;
    // The record's fields are hint, name and password, then three empty fields, written while
    // test::Locked holds the database.
    db_.WriteRecord(test::Locked(db_), {hint, name, password, "", "", ""}, db_.UserFile(n), 0);
  }

  frmLogin* Open() {
    // Each call builds a new window; the callback records only the user number it is given.
    window_ = new frmLogin(
        db_, fakes_.services, wrongPasswords_,
        [this](std::int32_t user, const UserIdentity&, seal::AccountSeal&&) { loggedIn_.push_back(user); });
    EXPECT_TRUE(window_->Load());
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));  // mouse moves reach an exposed window only
    return window_;
  }

  // window_ is null here if a login already destroyed the window, and deleting a null pointer does
  // nothing.
  ~LoginWindow() override { delete window_.data(); }

  test::AppFolder app_;
  Database db_;
  test::FakeServices fakes_;
  WrongPasswordDelay wrongPasswords_;
  // QPointer turns null when the window is destroyed, which lets tests and the destructor see that
  // a login closed it.
  QPointer<frmLogin> window_;
  std::vector<std::int32_t> loggedIn_;
};

// Runs twice, once submitting with Return in the password box and once with the login button, and
// expects the same outcome each time.
TEST_F(LoginWindow, EnterInThePasswordBoxIsLogin) {
  MakeUser("ann", "secret");
  for (bool enter : {true, false}) {
    SCOPED_TRACE(enter ? "Enter" : "Login button");
    auto* window = Open();
    auto* password = Find<QLineEdit>(window, "txtPassword");
    auto submit = [&] {
      if (enter)
        QTest::keyClick(password, Qt::Key_Return);
      else
        Find<QPushButton>(window, "cmdLogin")->click();
    };
    password->setText("wrong");
    submit();
    ASSERT_EQ(fakes_.messages.shown.size(), 1u);
    EXPECT_EQ(fakes_.messages.shown[0].text, "The password you typed in is incorrect.\r\nPlease try again.");
    // The wrong text stays selected, so the next typing replaces it.
    EXPECT_EQ(password->selectedText(), "wrong");
    EXPECT_TRUE(loggedIn_.empty());

    password->setText("secret");
    submit();
    EXPECT_EQ(loggedIn_, std::vector<std::int32_t>{0});
    // The window removes itself through a deferred delete, so posted deletions must run before
    // window_ is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull()) << "the login window closes after a login";
    // Resets the recorded messages and logins so the second pass counts from zero.
    fakes_.messages.shown.clear();
    loggedIn_.clear();
  }
}

// The hint balloon, null when there is none; a screen reader reads its title
// as its name and its text as its description.
QWidget* Balloon() {
  // The balloon is found by object name among top-level windows, since it does not belong to the
  // login window.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("BalloonTip")) return w;
  return nullptr;
}

// Moves the mouse over a part of the window that no control covers.
void MoveOverBareSurface(QWidget* window) {
  // The window hears only of a mouse that moves.
  const QPoint bare = window->mapFromGlobal(QCursor::pos()) == QPoint(1, 1) ? QPoint(2, 2) : QPoint(1, 1);
  // bare is (1,1) unless the cursor already sits there, in which case it is (2,2), so the move
  // below really changes the position; the assert makes sure no control covers that point.
  ASSERT_EQ(window->childAt(bare), nullptr);
  QTest::mouseMove(window, bare);
}

// A click on the icon shows the hint of the user selected at that moment; while a balloon is up, a
// later click leaves both the balloon and its text alone.
TEST_F(LoginWindow, AClickOnTheHintIconShowsTheSelectedUsersHintUntilTheBareSurface) {
  MakeUser("ann", "a", "ann's hint");
  MakeUser("bob", "b", "bob's hint");
  auto* window = Open();
  auto* users = Find<QComboBox>(window, "cmbUsers");
  auto* icon = Find<QLabel>(window, "Image2");
  users->setCurrentIndex(1);
  QTest::mouseClick(icon, Qt::LeftButton);
  QWidget* balloon = Balloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->accessibleName(), "Hint");
  EXPECT_EQ(balloon->accessibleDescription(), "bob's hint");

  users->setCurrentIndex(0);
  QTest::mouseClick(icon, Qt::LeftButton);
  EXPECT_EQ(Balloon(), balloon) << "a second click keeps the balloon and its text";
  EXPECT_EQ(balloon->accessibleDescription(), "bob's hint");

  MoveOverBareSurface(window);
  EXPECT_EQ(Balloon(), nullptr);
  QTest::mouseClick(icon, Qt::LeftButton);
  ASSERT_NE(Balloon(), nullptr);
  EXPECT_EQ(Balloon()->accessibleDescription(), "ann's hint");
}

// The 700 ms timer starts when the mouse moves over the icon; the bare surface stops it only once
// a balloon has been shown.
TEST_F(LoginWindow, TheHintTimerRunsFromTheIconUntilABalloonIsRemoved) {
  MakeUser("ann", "a", "ann's hint");
  auto* window = Open();
  auto* timer = Find<QTimer>(window, "Timer1");
  EXPECT_EQ(timer->interval(), 700);
  EXPECT_FALSE(timer->isActive());

  auto* icon = Find<QLabel>(window, "Image2");
  QTest::mouseMove(icon);
  EXPECT_TRUE(timer->isActive());
  MoveOverBareSurface(window);
  EXPECT_TRUE(timer->isActive()) << "without a balloon the bare surface leaves the timer running";
  EXPECT_EQ(Balloon(), nullptr);

  // Sending a QTimerEvent with the timer's id runs its tick right away instead of waiting 700 ms.
  QTimerEvent tick(timer->timerId());
  QApplication::sendEvent(timer, &tick);
  ASSERT_NE(Balloon(), nullptr);
  EXPECT_EQ(Balloon()->accessibleDescription(), "ann's hint");
  EXPECT_TRUE(timer->isActive());
  // It points at the icon from below, not at the mouse far off, and leaves
  // the user list and its arrow uncovered.
  QTRY_VERIFY(Balloon()->isVisible());
  // The icon's rectangle is mapped to global coordinates because a top-level balloon's geometry is
  // global.
  const QRect iconAt(icon->mapToGlobal(QPoint(0, 0)), icon->size());
  const QRect balloonAt = Balloon()->geometry();
  // QRect::bottom is the last pixel row, so bottom()+1 is the first row below: an icon at y 40 and
  // 16 high ends at 55, and the balloon must start at 56.
  EXPECT_EQ(balloonAt.top(), iconAt.bottom() + 1);
  EXPECT_LT(balloonAt.left(), iconAt.center().x());
  auto* users = Find<QComboBox>(window, "cmbUsers");
  EXPECT_FALSE(balloonAt.intersects(QRect(users->mapToGlobal(QPoint(0, 0)), users->size())));

  // With a balloon showing, the bare surface removes the balloon and stops the timer.
  MoveOverBareSurface(window);
  EXPECT_EQ(Balloon(), nullptr);
  EXPECT_FALSE(timer->isActive());
}

TEST_F(LoginWindow, LoadRegistersThisAppFolderWithTheDesktopOfTheTestHome) {
  Open();
  const std::filesystem::path data = std::getenv("XDG_DATA_HOME");
  // rfind with a start position of 0 tests for a prefix, so this passes only if XDG_DATA_HOME lies
  // inside the temporary directory and the desktop entry never lands in a real home.
  EXPECT_EQ(data.string().rfind(std::filesystem::temp_directory_path().string(), 0), 0u) << data;
  const std::string entry = test::ReadBytes(data / "applications" / "keyloft-klf-import.desktop");
  // The Exec line must name the importer in this app folder, followed by %f for the file being
  // opened.
  EXPECT_NE(entry.find("\nExec=" + app_.path().string() + "/importer %f\n"), std::string::npos) << entry;
}

// With no users, the list holds only a placeholder, and delete and export stay disabled until a
// real user exists.
TEST_F(LoginWindow, TheMenuFollowsThePlaceholderAndACreatedUserIsSelected) {
  auto* window = Open();
  auto* users = Find<QComboBox>(window, "cmbUsers");
  ASSERT_EQ(users->count(), 1);
  EXPECT_EQ(users->currentText(), "<Please Create a New Account>");
  auto enabled = [&](const char* item) { return Find<QAction>(window, item)->isEnabled(); };
  EXPECT_TRUE(enabled("mnunew"));
  EXPECT_FALSE(enabled("mnudel"));
  EXPECT_TRUE(enabled("mnuimport"));
  EXPECT_FALSE(enabled("mnuexport"));

  Find<QAction>(window, "mnunew")->trigger();
  auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmNewuser"));
  ASSERT_NE(dialog, nullptr);
  // The open new-user dialog disables the login window and keeps itself enabled.
  EXPECT_FALSE(window->isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  const char* typed[] = {"zoe", "pw", "pw", "a hint"};
  // txtNew0 to txtNew3 get a name, a password, the same password again and a hint.
  for (int i = 0; i < 4; ++i) Find<QLineEdit>(dialog, ("txtNew" + std::to_string(i)).c_str())->setText(typed[i]);
  Find<QPushButton>(dialog, "cmdOK")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(window->findChild<QDialog*>(QStringLiteral("frmNewuser")), nullptr);
  EXPECT_TRUE(window->isEnabled());
  // The created user replaces the placeholder instead of joining it, and is written to file 0.
  ASSERT_EQ(users->count(), 1);
  EXPECT_EQ(users->currentText(), "zoe");
  EXPECT_TRUE(enabled("mnudel"));
  EXPECT_TRUE(enabled("mnuexport"));
  EXPECT_TRUE(std::filesystem::exists(db_.UserFile(0)));
}

// Closing the dialog without OK must re-enable the window and leave no user file behind.
TEST_F(LoginWindow, CancelledNewUserWritesNothingAndEnablesTheWindow) {
  auto* window = Open();
  Find<QAction>(window, "mnunew")->trigger();
  auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmNewuser"));
  ASSERT_NE(dialog, nullptr);
  Find<QLineEdit>(dialog, "txtNew0")->setText("zoe");
  dialog->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(db_.UserFileNumbers().empty());
}

TEST_F(LoginWindow, AListChangedByAnotherWindowIsShownAnewWhenItRefusesADelete) {
  for (const char* name : {"ann", "bob", "cy"}) MakeUser(name, std::string("pw ") + name);
  auto* window = Open();
  auto* users = Find<QComboBox>(window, "cmbUsers");
  users->setCurrentIndex(1);
  // A second Database on the same folder changes the files behind the window's back while the
  // window still lists three users.
  Database other(app_.path());
  other.DeleteUserFile(test::Locked(other), other.UserFile(0), 0, 3);
  Find<QLineEdit>(window, "txtPassword")->setText("pw bob");
  // Two Yes answers are queued for the confirmations the delete may ask for.
  fakes_.messages.answers = {MessageBox::Answer::Yes, MessageBox::Answer::Yes};

  Find<QAction>(window, "mnudel")->trigger();

  // Instead of deleting, the window reports the change, reloads the list as bob and cy, keeps bob
  // selected, and leaves bob's file 1 in place.
  EXPECT_EQ(fakes_.messages.shown.back().text, kChangedElsewhereMessage);
  ASSERT_EQ(users->count(), 2);
  EXPECT_EQ(users->itemText(1), "cy");
  EXPECT_EQ(users->currentText(), "bob");
  EXPECT_TRUE(std::filesystem::exists(db_.UserFile(1)));
}

TEST_F(LoginWindow, LoginInformationShowsTheStoredDataAndSavesIt) {
  MakeUser("ann", "secret");
  QWidget accountWindow;
  accountWindow.show();
  ShownUserFile user(db_.UserFile(0), UserIdentity::Read(db_.UserFile(0)));
  auto* dialog = frmEditUser::Create(db_, fakes_.services, user);
  ASSERT_NE(dialog, nullptr);
  // The edit dialog disables its owner while open; OK must save the new name and re-enable the
  // owner.
  ShowOverDisabledOwner(dialog, &accountWindow);
  EXPECT_FALSE(accountWindow.isEnabled());
  EXPECT_EQ(Find<QLineEdit>(dialog, "Text1")->text(), "ann");
  EXPECT_EQ(Find<QLineEdit>(dialog, "Text2")->text(), "secret");
  Find<QLineEdit>(dialog, "Text1")->setText("anna");
  Find<QPushButton>(dialog, "cmdOK")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(accountWindow.isEnabled());
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(0), 1).Field(2), "anna");

  // No file 7 was made, so Create shows an error titled like the dialog and returns null instead
  // of a dialog.
  ShownUserFile gone(db_.UserFile(7), UserIdentity::Read(db_.UserFile(7)));
  EXPECT_EQ(frmEditUser::Create(db_, fakes_.services, gone), nullptr);
  EXPECT_EQ(fakes_.messages.shown.back().title, "Edit User Information");
}

TEST_F(LoginWindow, AReturningUserTypesThePasswordStraightAway) {
  MakeUser("ann", "secret");
  MakeUser("bob", "other");
  auto* window = Open();
  auto* password = Find<QLineEdit>(window, "txtPassword");
  EXPECT_EQ(window->focusWidget(), password);
  // Focus starts in the password box, and six Tab stops cover all five controls and return to the
  // start.
  EXPECT_EQ(TabWalk(window, 6),
            (std::vector<std::string>{"txtPassword", "cmdManage", "cmdLogin", "Command2", "cmbUsers", "txtPassword"}));
  QTest::keyClicks(window->focusWidget(), "secret");
  QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  // The first user is selected on opening, so typing at once logs in user 0.
  EXPECT_EQ(loggedIn_, std::vector<std::int32_t>{0});
}

TEST_F(LoginWindow, TheKeyboardPicksAnotherUserFromTheList) {
  MakeUser("ann", "secret");
  MakeUser("bob", "other");
  auto* window = Open();
  auto* users = Find<QComboBox>(window, "cmbUsers");
  // Backtab from the password box reaches the user list.
  QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(window->focusWidget(), users);
  QTest::keyClick(users, Qt::Key_Down);
  EXPECT_EQ(users->currentText(), "bob");
  // The list opens from the keyboard and Escape closes it, keeping the pick.
  QTest::keyClick(users, Qt::Key_Down, Qt::AltModifier);
  QTRY_VERIFY(users->view()->isVisible());
  QTest::keyClick(users->view(), Qt::Key_Escape);
  QTRY_VERIFY(!users->view()->isVisible());
  EXPECT_EQ(users->currentText(), "bob");

  // Tab returns to the password box, and the login goes to bob, user 1.
  QTest::keyClick(users, Qt::Key_Tab);
  QTest::keyClicks(window->focusWidget(), "other");
  QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  EXPECT_EQ(loggedIn_, std::vector<std::int32_t>{1});
}

TEST_F(LoginWindow, AFullUserListOpensAsAScrollingListOfAFewRows) {
  for (int i = 0; i < 40; ++i) MakeUser("user " + std::to_string(i), "pw");
  auto* window = Open();
  auto* users = Find<QComboBox>(window, "cmbUsers");
  users->showPopup();
  QAbstractItemView* rows = users->view();
  ASSERT_TRUE(rows->isVisible());
  // The row under a point just above the viewport's bottom is the last one shown; if ten rows fit,
  // it is row 9.
  const int lastShown = rows->indexAt(QPoint(2, rows->viewport()->height() - 2)).row();
  EXPECT_GT(lastShown, 0);
  EXPECT_LT(lastShown, users->maxVisibleItems());
  EXPECT_LE(users->maxVisibleItems(), 20);
  EXPECT_TRUE(rows->verticalScrollBar()->isVisible());
  users->hidePopup();
}

// The button inside `box` that stands for `action`, as the box draws it.
QToolButton* ButtonInBox(QLineEdit* box, const QAction* action) {
  for (QToolButton* button : box->findChildren<QToolButton*>())
    if (button->defaultAction() == action) return button;
  // ADD_FAILURE records the failure and lets the test go on; the caller's ASSERT_NE then stops on
  // the null.
  ADD_FAILURE() << "no button for " << action->objectName().toStdString() << " in " << box->objectName().toStdString();
  return nullptr;
}

// Both user dialogs: the password boxes are masked until the eye in the
// first one is on, by a click or Ctrl+H; Tab follows the screen through the
// boxes and buttons alone, not the eye.
TEST_F(LoginWindow, TheUserDialogsShowThePasswordOnRequestAndTabOverTheEye) {
  MakeUser("ann", "secret");
  QWidget accountWindow;
  accountWindow.show();
  ShownUserFile user(db_.UserFile(0), UserIdentity::Read(db_.UserFile(0)));
  auto* editUser = frmEditUser::Create(db_, fakes_.services, user);
  ShowOverDisabledOwner(editUser, &accountWindow);
  auto* window = Open();
  Find<QAction>(window, "mnunew")->trigger();
  auto* newUser = Find<QDialog>(window, "frmNewuser");
  ASSERT_TRUE(editUser && newUser);

  // For each dialog: the Tab order including the wrap back to the first box, and its password
  // boxes, the first of which holds the eye.
  const struct {
    QDialog* dialog;
    std::vector<std::string> tabOrder;
    std::vector<const char*> masked;  // the eye is in the first
  } cases[] = {
      {editUser, {"Text1", "Text2", "Text3", "cmdSeal", "cmdOK", "cmdCancel", "Text1"}, {"Text2"}},
      {newUser, {"txtNew0", "txtNew1", "txtNew2", "txtNew3", "cmdOK", "cmdCancel", "txtNew0"}, {"txtNew1", "txtNew2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog->objectName().toStdString());
    // Key clicks reach only the active window, and the Tab walk must start from the first box.
    QApplication::setActiveWindow(c.dialog);
    Find<QLineEdit>(c.dialog, c.tabOrder[0].c_str())->setFocus();
    EXPECT_EQ(TabWalk(c.dialog, static_cast<int>(c.tabOrder.size())), c.tabOrder);

    auto* show = Find<QAction>(c.dialog, "RevealPassword");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->toolTip().endsWith(" (Ctrl+H)"), true) << show->toolTip().toStdString();
    QToolButton* eye = ButtonInBox(Find<QLineEdit>(c.dialog, c.masked[0]), show);
    ASSERT_NE(eye, nullptr);
    // Each click or Ctrl+H toggles the action, so the four steps go shown, masked, shown, masked;
    // shown is read before each toggle.
    for (const bool byKey : {false, false, true, true}) {
      const bool shown = !show->isChecked();
      if (byKey)
        QTest::keyClick(c.dialog->focusWidget(), Qt::Key_H, Qt::ControlModifier);
      else
        QTest::mouseClick(eye, Qt::LeftButton);
      for (const char* name : c.masked)
        EXPECT_EQ(Find<QLineEdit>(c.dialog, name)->echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password)
            << name << (byKey ? " by Ctrl+H" : " by a click");
    }
  }
}

// Every box of the user dialogs and the login window takes no more than its
// field holds; a full password box says so below it.
TEST_F(LoginWindow, APasswordBoxSaysWhenItIsFull) {
  // Every line edit in the window is checked; a note label named after the box plus "Limit" must
  // exist exactly for the password boxes.
  const auto check = [](QWidget* window, std::vector<std::string> passwordBoxes) {
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
      const std::string name = box->objectName().toStdString();
      SCOPED_TRACE(window->objectName().toStdString() + " " + name);
      const bool password = std::find(passwordBoxes.begin(), passwordBoxes.end(), name) != passwordBoxes.end();
      auto* note = window->findChild<QLabel*>(QString::fromStdString(name + "Limit"));
      ASSERT_EQ(note != nullptr, password);
      box->clear();
      // Typing 101 characters must leave 100, so each box holds at most 100.
      QTest::keyClicks(box, QString(101, QLatin1Char('x')));
      EXPECT_EQ(box->text().size(), 100);
      if (!password) continue;
      EXPECT_TRUE(note->isVisible());
      EXPECT_EQ(note->text(), "At most 100 characters.");
      EXPECT_GE(note->y(), box->geometry().bottom()) << "below the box";
      // Removing one character drops the box below its limit, so the note must hide again.
      QTest::keyClick(box, Qt::Key_Backspace);
      EXPECT_FALSE(note->isVisible());
    }
  };
  MakeUser("ann", "secret");
  auto* window = Open();
  check(window, {"txtPassword"});

  Find<QAction>(window, "mnunew")->trigger();
  // In the new-user dialog, the password and confirmation boxes carry the note; name and hint
  // boxes only stop at 100.
  check(Find<QDialog>(window, "frmNewuser"), {"txtNew1", "txtNew2"});

  QWidget accountWindow;
  accountWindow.show();
  ShownUserFile user(db_.UserFile(0), UserIdentity::Read(db_.UserFile(0)));
  auto* editUser = frmEditUser::Create(db_, fakes_.services, user);
  ShowOverDisabledOwner(editUser, &accountWindow);
  check(editUser, {"Text2"});
}

}  // namespace
}  // namespace keyloft
