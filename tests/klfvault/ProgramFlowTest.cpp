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
#include "tests/fakes/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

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

template <typename T>
T* Child(QWidget* in, const char* name) {
  auto* child = in->findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class ProgramFlow : public testing::Test {
 protected:
  ~ProgramFlow() override {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
    for (auto& w : windows)
      if (w && !w->parentWidget()) delete w.data();
  }

  void LogIn(frmLogin* login, const char* password) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a closed dialog goes
    auto* box = Child<QLineEdit>(login, "txtPassword");
    box->setText(password);
    QTest::keyClick(box, Qt::Key_Return);
  }

  test::TempFolder app_;
  test::FakeServices fakes_;
  KlfVault vault_{app_.path(), fakes_.services};
};

TEST_F(ProgramFlow, CreateLogInSwitchExportDeleteImport) {
  ASSERT_TRUE(vault_.ShowLogin());
  auto* login = OnlyWindow<frmLogin>();
  ASSERT_NE(login, nullptr);

  Child<QAction>(login, "mnunew")->trigger();
  auto* dialog = login->findChild<QDialog*>(QStringLiteral("frmNewuser"));
  ASSERT_NE(dialog, nullptr);
  const char* typed[] = {"ann", "secret", "secret", "my hint"};
  for (int i = 0; i < 4; ++i) Child<QLineEdit>(dialog, ("txtNew" + std::to_string(i)).c_str())->setText(typed[i]);
  Child<QPushButton>(dialog, "cmdOK")->click();

  LogIn(login, "secret");
  EXPECT_EQ(OnlyWindow<frmLogin>(), nullptr);
  auto* accounts = OnlyWindow<frmMain>();
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(accounts->windowTitle(), "Keyloft");

  Child<QAction>(accounts, "mnuswitch")->trigger();
  EXPECT_EQ(OnlyWindow<frmMain>(), nullptr);
  login = OnlyWindow<frmLogin>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(Child<QComboBox>(login, "cmbUsers")->currentText(), "ann");

  const auto exported = app_.path() / "ann.klf";
  fakes_.files.answers = {exported};
  Child<QAction>(login, "mnuexport")->trigger();
  ASSERT_TRUE(std::filesystem::exists(exported));

  Child<QLineEdit>(login, "txtPassword")->setText("secret");
  fakes_.messages.answers = {MessageBox::Answer::Yes, MessageBox::Answer::Yes};
  Child<QAction>(login, "mnudel")->trigger();
  EXPECT_EQ(Child<QComboBox>(login, "cmbUsers")->currentText(), "<Please Create a New Account>");
  EXPECT_FALSE(Child<QAction>(login, "mnuexport")->isEnabled());

  fakes_.files.answers = {exported};
  Child<QAction>(login, "mnuimport")->trigger();
  EXPECT_EQ(fakes_.messages.shown.back().text, "Import Successful!");
  EXPECT_EQ(Child<QComboBox>(login, "cmbUsers")->currentText(), "ann");

  LogIn(login, "secret");
  EXPECT_NE(OnlyWindow<frmMain>(), nullptr);
}

}  // namespace
}  // namespace keyloft
