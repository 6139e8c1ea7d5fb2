// The whole program in-process, as a user drives it: a new installation, a
// new user, login, the account window, switching users, export, deletion and
// import, with scripted message boxes and file dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounts/ui/frmMain.h"
#include "klfvault/KlfVault.h"
#include "login/ui/frmLogin.h"
#include "shell/KlfFileType.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/Widgets.h"

namespace keyloft {
namespace {

using test::Find;

// Flushes deferred deletions first, so a window closed with deleteLater no longer counts, then
// returns the one visible top-level window of type W, or nullptr; a second match fails the test,
// but the last one found is returned.
template <typename W>
W* OnlyWindow() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  W* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* match = dynamic_cast<W*>(w); match && match->isVisible()) {
      EXPECT_EQ(found, nullptr) << "two windows of a kind";
      found = match;
    }
  return found;
}

class ProgramFlow : public testing::Test {
 protected:
  // Collects guarded pointers first because deleting one window can delete others in the list;
  // only parentless windows are deleted here, and those with a parent go with it.
  ~ProgramFlow() override {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
    for (auto& w : windows)
      if (w && !w->parentWidget()) delete w.data();
  }

  // Return in the password box starts the login the way a user would.
  void LogIn(frmLogin* login, const char* password) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a closed dialog goes
    auto* box = Find<QLineEdit>(login, "txtPassword");
    box->setText(password);
    QTest::keyClick(box, Qt::Key_Return);
  }

  test::AppFolder app_;
  test::FakeServices fakes_;
  // Built after app_ and fakes_, which it uses, because members are made in declaration order.
  KlfVault vault_{app_.path(), fakes_.services};
};

TEST_F(ProgramFlow, CreateLogInSwitchExportDeleteImport) {
  ASSERT_TRUE(vault_.ShowLogin());
  auto* login = OnlyWindow<frmLogin>();
  ASSERT_NE(login, nullptr);

  Find<QAction>(login, "mnunew")->trigger();
  auto* dialog = Find<QDialog>(login, "frmNewuser");
  ASSERT_NE(dialog, nullptr);
  const char* typed[] = {"ann", "secret", "secret", "my hint"};
  // txtNew0 to txtNew3 get the name, the password, the same password again and the hint.
  for (int i = 0; i < 4; ++i) Find<QLineEdit>(dialog, ("txtNew" + std::to_string(i)).c_str())->setText(typed[i]);
  Find<QPushButton>(dialog, "cmdOK")->click();

  LogIn(login, "secret");
  EXPECT_EQ(OnlyWindow<frmLogin>(), nullptr);
  auto* accounts = OnlyWindow<frmMain>();
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(accounts->windowTitle(), "Keyloft");

  // Switching users closes the account window and brings back the login window with the last user
  // preselected.
  Find<QAction>(accounts, "mnuswitch")->trigger();
  EXPECT_EQ(OnlyWindow<frmMain>(), nullptr);
  login = OnlyWindow<frmLogin>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(Find<QComboBox>(login, "cmbUsers")->currentText(), "ann");

  const auto exported = app_.path() / "ann.klf";
  // The fake file dialog answers the export with this path.
  fakes_.files.answers = {exported};
  Find<QAction>(login, "mnuexport")->trigger();
  ASSERT_TRUE(std::filesystem::exists(exported));

  Find<QLineEdit>(login, "txtPassword")->setText("secret");
  // Deletion needs the password in the box and two Yes answers from the scripted message boxes;
  // afterwards only the placeholder is left and export is off.
  fakes_.messages.answers = {MessageBox::Answer::Yes, MessageBox::Answer::Yes};
  Find<QAction>(login, "mnudel")->trigger();
  EXPECT_EQ(Find<QComboBox>(login, "cmbUsers")->currentText(), "<Please Create a New Account>");
  EXPECT_FALSE(Find<QAction>(login, "mnuexport")->isEnabled());

  fakes_.files.answers = {exported};
  // The file dialog is scripted again with the exported file, and importing it brings the user
  // back under the same name and password.
  Find<QAction>(login, "mnuimport")->trigger();
  EXPECT_EQ(fakes_.messages.shown.back().text, "Import Successful!");
  EXPECT_EQ(Find<QComboBox>(login, "cmbUsers")->currentText(), "ann");

  LogIn(login, "secret");
  EXPECT_NE(OnlyWindow<frmMain>(), nullptr);
}

// The account window left with a dialog open: the lock takes it down unsaved
// and the login window comes back, ready for the next login.
TEST_F(ProgramFlow, ALockClosesTheOpenDialogUnsavedAndShowsTheLoginWindow) {
  ASSERT_TRUE(vault_.ShowLogin());
  auto* login = OnlyWindow<frmLogin>();
  ASSERT_NE(login, nullptr);
  Find<QAction>(login, "mnunew")->trigger();
  auto* newUser = Find<QDialog>(login, "frmNewuser");
  ASSERT_NE(newUser, nullptr);
  const char* typed[] = {"ann", "secret", "secret", "my hint"};
  for (int i = 0; i < 4; ++i) Find<QLineEdit>(newUser, ("txtNew" + std::to_string(i)).c_str())->setText(typed[i]);
  Find<QPushButton>(newUser, "cmdOK")->click();
  // User 0's file, read before and after each round to show that nothing typed was saved.
  const auto userFile = app_.path() / "db" / "0";
  const std::string before = test::ReadBytes(userFile);

  const struct {
    const char* command;
    const char* dialog;
    const char* box;
  } cases[] = {{"mnunew", "frmNew", "Text1"}, {"mnuedituser", "frmEditUser", "Text1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Each round begins at the login window, which the previous round's lock brought back.
    LogIn(OnlyWindow<frmLogin>(), "secret");
    auto* accounts = OnlyWindow<frmMain>();
    ASSERT_NE(accounts, nullptr);
    Find<QAction>(accounts, c.command)->trigger();
    // Guarded, so the check below can see that the lock deleted the dialog.
    QPointer<QDialog> dialog = Find<QDialog>(accounts, c.dialog);
    ASSERT_TRUE(dialog);
    Find<QLineEdit>(dialog, c.box)->setText("typed, never saved");

    accounts->Lock();

    EXPECT_EQ(OnlyWindow<frmMain>(), nullptr);
    EXPECT_FALSE(dialog);
    login = OnlyWindow<frmLogin>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Find<QComboBox>(login, "cmbUsers")->currentText(), "ann");
    EXPECT_EQ(test::ReadBytes(userFile), before);
  }
  // No message box was needed at any step.
  EXPECT_TRUE(fakes_.messages.shown.empty());
}

TEST_F(ProgramFlow, AMissingImporterEndsTheProgramBeforeTheLoginWindowShows) {
  // Without the importer, ShowLogin fails before any login window is made, and the error is the
  // only message.
  std::filesystem::remove(ImporterProgram(app_.path()));
  EXPECT_FALSE(vault_.ShowLogin());
  EXPECT_EQ(OnlyWindow<frmLogin>(), nullptr);
  ASSERT_EQ(fakes_.messages.shown.size(), 1u);
  EXPECT_EQ(fakes_.messages.shown[0].text, "Error 404: Executable file not found!!!");
}

}  // namespace
}  // namespace keyloft
