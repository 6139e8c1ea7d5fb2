/*
 * Drives the importer's Qt window, frmMain, through its real widgets. Each test writes an exported
 * user into a second temporary folder and opens the window on it, with fake services and a
 * recording tooltip factory. QTest then clicks, types or moves the mouse. The checks cover the
 * layout, the import and cancel paths, the password limit and the hint balloon. They read results
 * from the user files, the recorded messages and programs, and the tooltip log.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "importer/ui/frmMain.h"
#include "tests/fakes/FakeServices.h"
#include "tests/fakes/FakeTooltips.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace keyloft::importer {
namespace {

namespace fs = std::filesystem;

class ImporterWindow : public testing::Test {
 protected:
  ImporterWindow() : db_(app_.path()) {
    Database other(elsewhere_.path());
    file_ = elsewhere_.path() / "ann.klf";
    // Record 0 holds hint, user name and password; the window must show the name, and the hint
    // balloon the hint.
    other.WriteRecord(test::Locked(other), {"the dog's name", "Ann Example", "pw ann", "", "", ""}, file_, 0);
  }
  // window_ is a QPointer, so data() is null when the window has already deleted itself, and the
  // delete then does nothing.
  ~ImporterWindow() override { delete window_.data(); }

  frmMain* Open() {
    window_ = new frmMain(db_, fakes_.services, tooltips_);
    // Load must accept the file before show; tests that expect a refusal build the window without
    // Open.
    EXPECT_TRUE(window_->Load({file_.string()}));
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
    return window_;
  }

  template <typename T>
  T* Find(const char* name) {
    auto* child = window_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  bool Closed() {
    // Pending deferred deletes are delivered first, so a window that scheduled its own deletion is
    // destroyed now, and the QPointer reads null only if the window is really gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window_.isNull();
  }

  test::TempFolder app_;
  test::TempFolder elsewhere_;
  fs::path file_;
  Database db_;
  test::FakeServices fakes_;
  test::RecordingTooltips tooltips_;
  QPointer<frmMain> window_;
};

TEST_F(ImporterWindow, ShowsTheUserOfTheFileInTheLayoutOfItsTwips) {
  Open();
  EXPECT_EQ(window_->windowTitle(), "Import KLF User");
  EXPECT_EQ(window_->size(), QSize(316, 379));
  // Equal minimum and maximum sizes keep the window from being resized.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_FALSE(window_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  struct Control {
    const char* name;
    QRect pixels;
  };
  const Control controls[] = {
      {"Image1", {8, 8, 300, 200}},    {"Label1", {52, 216, 65, 17}},    {"Label7", {52, 232, 217, 17}},
      {"Label4", {52, 252, 65, 17}},   {"Text1", {52, 272, 201, 19}},    {"Image2", {256, 272, 19, 19}},
      {"Command2", {76, 304, 81, 25}}, {"Command1", {160, 304, 81, 25}}, {"Label2", {128, 332, 57, 13}},
      {"Label3", {60, 348, 197, 29}},
  };
  // A label may be wider where the system's font needs the room.
  for (const auto& c : controls) {
    const QRect at = Find<QWidget>(c.name)->geometry();
    // contains allows a label to grow wider, while the top and height must match exactly.
    EXPECT_TRUE(at.contains(c.pixels)) << c.name;
    EXPECT_EQ(at.top(), c.pixels.top()) << c.name;
    EXPECT_EQ(at.height(), c.pixels.height()) << c.name;
  }

  EXPECT_EQ(Find<QLabel>("Label7")->text(), "Ann Example");
  EXPECT_TRUE(Find<QLabel>("Label7")->font().bold());
  EXPECT_TRUE(Find<QPushButton>("Command2")->font().bold());
  EXPECT_FALSE(Find<QPushButton>("Command1")->font().bold());
  auto* password = Find<QLineEdit>("Text1");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(password->text().isEmpty());
  EXPECT_EQ(Find<QLabel>("Label2")->text(), "Version 1.2");
  auto* warning = Find<QLabel>("Label3");
  EXPECT_EQ(warning->text(), "Make sure that Keyloft is closed before importing this user! ");
  EXPECT_TRUE(warning->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_TRUE(fakes_.messages.shown.empty());
}

// By a click on "Import" or by Enter in the password box.
TEST_F(ImporterWindow, ImportClosesTheWindowWhateverThePasswordWas) {
  struct Case {
    const char* typed;
    int key;  // pressed in the password box; 0: a click on "Import"
    bool imported;
    const char* title;
  };
  // A wrong and a right password, each once by a click and once by a key; the blanks around " pw
  // ann " are accepted.
  const Case cases[] = {
      {"wrong", 0, false, "Error"},
      {" pw ann ", 0, true, "Import User"},
      {"wrong", Qt::Key_Return, false, "Error"},
      {"pw ann", Qt::Key_Enter, true, "Import User"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.key));
    fakes_.messages.shown.clear();
    fakes_.programs.started.clear();
    // Removing the db folder lets the user-file check see only this case's import.
    fs::remove_all(db_.DbFolder());
    Open();
    auto* password = Find<QLineEdit>("Text1");
    password->setText(c.typed);
    if (c.key)
      QTest::keyClick(password, static_cast<Qt::Key>(c.key));
    else
      QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    ASSERT_EQ(fakes_.messages.shown.size(), 1u);
    EXPECT_EQ(fakes_.messages.shown[0].title, c.title);
    EXPECT_EQ(fs::exists(db_.UserFile(0)), c.imported);
    EXPECT_EQ(fakes_.programs.started.size(), c.imported ? 1u : 0u);
    // Both outcomes close the window, the wrong password included.
    EXPECT_TRUE(Closed());
  }
}

TEST_F(ImporterWindow, CancelEscapeAndTheCloseBoxWriteNothing) {
  for (const std::string way : {"Cancel", "Escape", "close box"}) {
    SCOPED_TRACE(way);
    Open();
    auto* password = Find<QLineEdit>("Text1");
    password->setText("pw ann");
    if (way == "close box") {
      window_->close();
    } else if (way == "Escape") {
      // Escape reaches the password box only when the window is active and the box has focus.
      QApplication::setActiveWindow(window_);
      password->setFocus();
      QTest::keyClick(password, Qt::Key_Escape);
    } else {
      QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
    }
    EXPECT_TRUE(Closed());
  }
  // These checks come after all three ways, so none of them may have shown a message, made the db
  // folder or started a program.
  EXPECT_TRUE(fakes_.messages.shown.empty());
  EXPECT_FALSE(fs::exists(db_.DbFolder()));
  EXPECT_TRUE(fakes_.programs.started.empty());
}

// The box takes a password as long as a user's can be, and says so when it
// is full, on the caption's line above it.
TEST_F(ImporterWindow, ThePasswordBoxTakesAUsersLongestPasswordAndSaysWhenItIsFull) {
  Open();
  auto* password = Find<QLineEdit>("Text1");
  auto* note = Find<QLabel>("Text1Limit");
  EXPECT_FALSE(note->isVisible());
  // Typing 101 characters leaves 100 in the box, and the note appears once the box is full.
  QTest::keyClicks(password, QString(101, QLatin1Char('x')));
  EXPECT_EQ(password->text().size(), 100);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "At most 100 characters.");
  // The note must lie inside the window and overlap neither the box nor its caption Label4.
  EXPECT_TRUE(window_->rect().contains(note->geometry()));
  EXPECT_FALSE(note->geometry().intersects(password->geometry()));
  EXPECT_FALSE(note->geometry().intersects(Find<QLabel>("Label4")->geometry()));
  // One character below the limit hides the note again.
  QTest::keyClick(password, Qt::Key_Backspace);
  EXPECT_FALSE(note->isVisible());
}

TEST_F(ImporterWindow, AFileThatCannotBeImportedShowsNoWindow) {
  test::WriteBytes(file_, "not a user file");
  // Built without Open because Load must refuse the file here; the fixture's destructor still
  // deletes the window.
  window_ = new frmMain(db_, fakes_.services, tooltips_);
  EXPECT_FALSE(window_->Load({file_.string()}));
  EXPECT_FALSE(window_->isVisible());
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  // A window that never loaded has created no tooltip.
  EXPECT_TRUE(tooltips_.log.empty());
}

TEST_F(ImporterWindow, TheHintIconShowsTheStoredHintInABalloon) {
  Open();
  auto* icon = Find<QLabel>("Image2");
  auto* timer = Find<QTimer>("Timer1");
  EXPECT_EQ(timer->interval(), 500);
  EXPECT_FALSE(timer->isActive());

  QTest::mouseClick(icon, Qt::LeftButton);
  // One click creates one tooltip window and sends the tool, the title and two delays in this
  // order; the numbers are logged exactly as sent.
  EXPECT_EQ(tooltips_.log, (std::vector<std::string>{"create 67", "add 17 the dog's name", "title 1 Hint",
                                                     "delay 2 5000", "delay 3 0"}));
  // The tool is registered on the window itself, with the icon as its anchor.
  EXPECT_EQ(tooltips_.lastTool, static_cast<void*>(window_.data()));
  EXPECT_EQ(tooltips_.lastAnchor, static_cast<void*>(icon));
  QTest::mouseClick(icon, Qt::LeftButton);
  EXPECT_EQ(tooltips_.open, 1) << "a second click changes nothing";
  QTest::mouseMove(window_, QPoint(150, 100));
  EXPECT_EQ(tooltips_.open, 1) << "the banner is no bare surface";

  QTest::mouseMove(window_, QPoint(20, 280));  // the bare surface
  EXPECT_EQ(tooltips_.open, 0);

  // Resting on the icon starts the timer; it runs on after the mouse has left,
  // until its tick has made a balloon and the bare surface has removed it.
  QTest::mouseMove(icon, icon->rect().center());
  EXPECT_TRUE(timer->isActive());
  QTest::mouseMove(window_, QPoint(20, 280));
  EXPECT_TRUE(timer->isActive());
  // QTRY_COMPARE keeps processing events until the timer's tick has made a balloon or the wait
  // times out.
  QTRY_COMPARE(tooltips_.open, 1);
  QTest::mouseMove(window_, QPoint(20, 290));
  // Moving on the bare surface removes the balloon and stops the timer.
  EXPECT_EQ(tooltips_.open, 0);
  EXPECT_FALSE(timer->isActive());
}

}  // namespace
}  // namespace keyloft::importer
