// The password check and the strength bar offscreen: the check lists the
// accounts with password problems and opens one in the Edit dialog, and the
// bar follows the password as it is typed or made.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "accounts/ui/StrengthBar.h"
#include "accounts/ui/frmMain.h"
#include "login/PasswordCheck.h"
#include "tests/accounts/AccountFixture.h"
#include "tests/support/SealedUser.h"
#include "tests/support/Widgets.h"

namespace keyloft::test {
namespace {

constexpr char kStrong[] = "q7#Vb!2mZ@x9Lp$4Wc&e";
constexpr char kOtherStrong[] = "vT9%kq2!Rz#4mW8@pL6$";

class PasswordCheckWindowTest : public AccountFixture {
 protected:
  // Deleting the window and then running deferred deletes clears its dialogs before the fixture
  // goes away. window_ is already null here if a test deleted it.
  ~PasswordCheckWindowTest() override {
    delete window_;
    Settle();
  }

  // Logs in as alice ("secret"), classic or sealed, with these accounts.
  void Open(bool sealed, const std::vector<Fields>& accounts) {
    // A sealed user replaces the user file whole, accounts included.
    if (sealed) {
      std::filesystem::remove(UserFile());
      WriteSealedUser(db_, UserFile(), "alice", "secret", "hint", accounts);
    } else {
      // Classic accounts go from record 2 on, since record 1 holds the user's own record, read
      // back below.
      std::int32_t r = 2;
      for (const Fields& account : accounts) db_.WriteRecord(Locked(db_), account, UserFile(), r++);
    }
    // The seal comes from checking "secret" against record 1, so Open fails the test if that
    // record does not accept it.
    auto seal = CheckPassword(db_.ReadRecord(UserFile(), 1).fields, "secret");
    ASSERT_TRUE(seal);
    window_ = new frmMain(db_, 0, UserIdentity::Read(UserFile()), std::move(*seal), fakes_.services, hooks_);
    window_->show();
    Settle();
  }

  // Sending DeferredDelete removes dialogs that closed with deleteLater, so QPointers to them
  // become null, as the tests expect after Settle.
  static void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Searches all descendants of `in` by object name, and gives nullptr when none matches.
  QDialog* Dialog(const QObject* in, const char* name) const {
    return in->findChild<QDialog*>(QString::fromLatin1(name));
  }

  // Each line of the findings: "title | user name | problem".
  static QStringList Lines(QTreeWidget* findings) {
    QStringList lines;
    for (int i = 0; i < findings->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* line = findings->topLevelItem(i);
      lines << line->text(0) + " | " + line->text(1) + " | " + line->text(2);
    }
    return lines;
  }

  AccountWindowHooks hooks_{[](ShownUserFile&) -> QDialog* { return nullptr; }, [] {}};
  // A QPointer, so it reads as null once the window is deleted.
  QPointer<frmMain> window_;
};

TEST_F(PasswordCheckWindowTest, TheCheckListsTheFindingsAndOpensOneInEditThenChecksAgain) {
  // Each pass opens its own window and deletes it at the end, so the classic and sealed passes
  // start alike.
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(sealed ? "sealed" : "classic");
    // Bank's password equals the login password "secret" and is weak. Mail and Shop share kStrong.
    // Blog's is its own, so three accounts have findings.
    Open(sealed, {{"Bank", "ann", "secret", "", "", ""},
                  {"Mail", "ann.m", kStrong, "", "", ""},
                  {"Shop", "ann.s", kStrong, "", "", ""},
                  {"Blog", "ann.b", kOtherStrong, "", "", ""}});
    ASSERT_TRUE(window_);
    Find<QAction>(window_, "mnucheck")->trigger();
    QPointer<QDialog> check = Dialog(window_, "frmCheck");
    ASSERT_TRUE(check);
    // The main window stays disabled while the check is open and is enabled again once it closes.
    EXPECT_FALSE(window_->isEnabled());
    auto* findings = Find<QTreeWidget>(check, "lstFindings");
    const QStringList before = Lines(findings);
    ASSERT_EQ(before.size(), 3);
    EXPECT_TRUE(before[0].startsWith("Bank | ann | Weak password (rated Poor, ")) << before[0].toStdString();
    EXPECT_TRUE(before[0].endsWith("; Same as your login password")) << before[0].toStdString();
    EXPECT_EQ(before.mid(1),
              QStringList({"Mail | ann.m | Same password as \"Shop\"", "Shop | ann.s | Same password as \"Mail\""}));
    EXPECT_EQ(Find<QLabel>(check, "lblSummary")->text(), "3 accounts have password problems.");

    // A double-click on Mail opens it in Edit; a new password there leaves
    // Shop's its own, and the check shows only Bank.
    QTreeWidgetItem* mail = findings->topLevelItem(1);
    // The single click picks the line first, so the double click acts on Mail.
    QTest::mouseClick(findings->viewport(), Qt::LeftButton, {}, findings->visualItemRect(mail).center());
    QTest::mouseDClick(findings->viewport(), Qt::LeftButton, {}, findings->visualItemRect(mail).center());
    QPointer<QDialog> edit = Dialog(check, "frmEdit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(Find<QLineEdit>(edit, "Text1")->text(), "Mail");
    // kOtherStrong with "Mail" added differs from Blog's password, so saving it makes no new
    // reuse.
    Find<QLineEdit>(edit, "Text3")->setText(kOtherStrong + QStringLiteral("Mail"));
    Find<QPushButton>(edit, "Command2")->click();
    Settle();
    // Saving closes Edit, and the check runs again, leaving Shop with no finding.
    EXPECT_FALSE(edit);
    ASSERT_TRUE(check);
    ASSERT_EQ(Lines(findings).size(), 1);
    EXPECT_TRUE(Lines(findings)[0].startsWith("Bank | "));

    // Enter opens the line picked.
    QApplication::setActiveWindow(check);
    findings->setFocus();
    // Bank is now the only line, so Return opens Bank.
    QTest::keyClick(findings, Qt::Key_Return);
    edit = Dialog(check, "frmEdit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(Find<QLineEdit>(edit, "Text1")->text(), "Bank");
    edit->close();
    check->close();
    Settle();
    EXPECT_TRUE(window_->isEnabled());
    // Deleted here so the next pass's Open starts with no window left over.
    delete window_;
    Settle();
  }
}

TEST_F(PasswordCheckWindowTest, TheCheckSaysSoWhenThereIsNothingToFind) {
  Open(false, {{"Mail", "ann", kStrong, "", "", ""}, {"Blog", "ann", kOtherStrong, "", "", ""}});
  Find<QAction>(window_, "mnucheck")->trigger();
  QDialog* check = Dialog(window_, "frmCheck");
  ASSERT_TRUE(check);
  EXPECT_EQ(Find<QTreeWidget>(check, "lstFindings")->topLevelItemCount(), 0);
  // Only the start of the summary is fixed.
  EXPECT_TRUE(Find<QLabel>(check, "lblSummary")->text().startsWith("No problems found"));
}

TEST_F(PasswordCheckWindowTest, TheStrengthBarFollowsThePasswordTypedOrMade) {
  Open(false, {{"Mail", "ann", "pw1", "", "", ""}});
  Find<QAction>(window_, "mnuedit")->trigger();
  QDialog* edit = Dialog(window_, "frmEdit");
  ASSERT_TRUE(edit);
  auto* bar = Find<StrengthBar>(edit, "strengthBar");
  auto* password = Find<QLineEdit>(edit, "Text3");
  // Edit opens on the stored "pw1", whose band the bar shows at once.
  EXPECT_EQ(bar->BandShown(), "Poor") << "the stored password's";
  password->clear();
  // An empty password shows no band.
  EXPECT_EQ(bar->BandShown(), "");
  QTest::keyClicks(password, kStrong);
  EXPECT_EQ(bar->BandShown(), "Excellent");
  EXPECT_TRUE(bar->toolTip().startsWith("Excellent (")) << bar->toolTip().toStdString();

  // The generator's bar shows the strength of the password it made.
  QApplication::setActiveWindow(edit);
  password->setFocus();
  // Ctrl+G in the password field opens the generator as a child of Edit.
  QTest::keyClick(password, Qt::Key_G, Qt::ControlModifier);
  QDialog* generator = Dialog(edit, "frmGenerate");
  ASSERT_TRUE(generator);
  auto* made = Find<StrengthBar>(generator, "strengthBar");
  EXPECT_EQ(made->BandShown(), "Excellent");
  // With only digits left, at length 8, the made password rates Poor.
  for (const char* group : {"chkUpper", "chkLower", "chkSymbols"}) Find<QCheckBox>(generator, group)->setChecked(false);
  Find<QSpinBox>(generator, "spnLength")->setValue(8);
  EXPECT_EQ(made->BandShown(), "Poor") << Find<QPlainTextEdit>(generator, "txtPreview")->toPlainText().toStdString();
  // Using the made password puts it in Edit's password field, and Edit's bar follows it.
  Find<QPushButton>(generator, "cmdUse")->click();
  Settle();
  EXPECT_EQ(bar->BandShown(), "Poor");
}

}  // namespace
}  // namespace keyloft::test
