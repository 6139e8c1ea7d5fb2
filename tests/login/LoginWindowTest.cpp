#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "login/ui/frmEditUser.h"
#include "login/ui/frmLogin.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

class LoginWindow : public testing::Test {
 protected:
  LoginWindow() : db_(app_.path()) {}

  void MakeUser(const std::string& name, const std::string& password) {
    std::filesystem::create_directories(db_.DbFolder());
    std::int32_t n = 0;
    while (std::filesystem::exists(db_.UserFile(n))) ++n;
    db_.WriteRecord({"", name, password, "", "", ""}, db_.UserFile(n), 0);
  }

  frmLogin* Open() {
    window_ = new frmLogin(db_, fakes_.services, [this](std::int32_t user) { loggedIn_.push_back(user); });
    EXPECT_TRUE(window_->Load());
    window_->show();
    return window_;
  }

  template <typename T>
  T* Find(QWidget* in, const char* name) {
    auto* child = in->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  ~LoginWindow() override { delete window_.data(); }

  test::TempFolder app_;
  Database db_;
  test::FakeServices fakes_;
  QPointer<frmLogin> window_;
  std::vector<std::int32_t> loggedIn_;
};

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
    EXPECT_EQ(password->selectedText(), "wrong");
    EXPECT_TRUE(loggedIn_.empty());

    password->setText("secret");
    submit();
    EXPECT_EQ(loggedIn_, std::vector<std::int32_t>{0});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull()) << "the login window closes after a login";
    fakes_.messages.shown.clear();
    loggedIn_.clear();
  }
}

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
  EXPECT_FALSE(window->isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  const char* typed[] = {"zoe", "pw", "pw", "a hint"};
  for (int i = 0; i < 4; ++i) Find<QLineEdit>(dialog, ("txtNew" + std::to_string(i)).c_str())->setText(typed[i]);
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtNew1")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtNew2")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtNew0")->maxLength(), 100);
  Find<QPushButton>(dialog, "cmdOK")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(window->findChild<QDialog*>(QStringLiteral("frmNewuser")), nullptr);
  EXPECT_TRUE(window->isEnabled());
  ASSERT_EQ(users->count(), 1);
  EXPECT_EQ(users->currentText(), "zoe");
  EXPECT_TRUE(enabled("mnudel"));
  EXPECT_TRUE(enabled("mnuexport"));
  EXPECT_TRUE(std::filesystem::exists(db_.UserFile(0)));
}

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

TEST_F(LoginWindow, LoginInformationShowsTheStoredDataAndSavesIt) {
  MakeUser("ann", "secret");
  QWidget accountWindow;
  accountWindow.show();
  frmEditUser::Open(&accountWindow, db_, fakes_.services, 0);
  auto* dialog = accountWindow.findChild<QDialog*>(QStringLiteral("frmEditUser"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(accountWindow.isEnabled());
  EXPECT_EQ(Find<QLineEdit>(dialog, "Text1")->text(), "ann");
  EXPECT_EQ(Find<QLineEdit>(dialog, "Text2")->text(), "secret");
  EXPECT_EQ(Find<QLineEdit>(dialog, "Text2")->echoMode(), QLineEdit::Password);
  Find<QLineEdit>(dialog, "Text1")->setText("anna");
  Find<QPushButton>(dialog, "cmdOK")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(accountWindow.isEnabled());
  EXPECT_EQ(db_.ReadRecord(db_.UserFile(0), 1).Field(2), "anna");

  frmEditUser::Open(&accountWindow, db_, fakes_.services, 7);  // no such user file
  EXPECT_EQ(accountWindow.findChild<QDialog*>(QStringLiteral("frmEditUser")), nullptr);
  EXPECT_TRUE(accountWindow.isEnabled());
  EXPECT_EQ(fakes_.messages.shown.back().title, "Edit User Information");
}

}  // namespace
}  // namespace keyloft
