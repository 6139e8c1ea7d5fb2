// The preview of a CSV import in the account window: what it shows, the
// choices it offers, the keyboard, and that only Import writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "accounts/ui/frmMain.h"
#include "tests/accounts/AccountFixture.h"
#include "tests/support/Widgets.h"

namespace keyloft::test {
namespace {

// Sets up a user with one account and a CSV file of four account rows, then shows the main window.
class CsvImportPreviewTest : public AccountFixture {
 protected:
  CsvImportPreviewTest() {
    WriteAccounts(1);
    // Line 3 has no title; line 4 repeats account 1.
    WriteBytes(csvFile_,
               "Account Title,User Name,Password,E-Mail,Website,Notes\r\n"
               "One,u1,p1,,w1,\r\n"
               ",u2,p2,,w2,\r\n"
               "Title 1,user1,other,,www.site1.example.org,\r\n"
               "Two,u3,p3,,w3,\"two\r\nlines\"\r\n");
    // The window is shown so that the preview dialog, focus and key presses behave as they do for
    // a user.
    window_ = new frmMain(db_, 0, UserIdentity::Read(UserFile()), {}, fakes_.services, {});
    window_->show();
    Settle();
  }
  ~CsvImportPreviewTest() override {
    delete window_;
    Settle();
  }

  // Deferred deletes are delivered explicitly so that a closed preview is really gone and
  // findChild returns null afterwards.
  static void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The fake file dialog answers with the CSV file. Triggering the menu action opens the preview,
  // and this returns null if none opened.
  QDialog* OpenPreview() {
    fakes_.files.answers = {csvFile_};
    Find<QAction>(window_, "mnuimportcsv")->trigger();
    Settle();
    return window_->findChild<QDialog*>(QStringLiteral("CsvImportPreview"));
  }

  int ListedRows() const { return Find<QTableView>(window_, "LV")->model()->rowCount(); }

  std::filesystem::path csvFile_ = app_.path() / "accounts.csv";
  // QPointer turns null if the window is deleted elsewhere, so the destructor's delete is harmless
  // then.
  QPointer<frmMain> window_;
};

QStringList Items(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

TEST_F(CsvImportPreviewTest, ShowsCountsRefusedRowsAndDuplicatesAndImportAppends) {
  QDialog* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  // The main window stays disabled while the preview is open.
  EXPECT_FALSE(window_->isEnabled());
  EXPECT_EQ(Find<QLabel>(preview, "lblFormat")->text(), "The file is a Keyloft CSV file with 4 rows of accounts.");
  EXPECT_TRUE(Find<QLabel>(preview, "lblColumns")->text().startsWith("Account Title: column \"Account Title\"\n"));
  EXPECT_EQ(Items(Find<QListWidget>(preview, "lstRefused")), QStringList{"Line 3: its account title is empty."});
  EXPECT_EQ(Items(Find<QListWidget>(preview, "lstDuplicates")), QStringList{"Line 4: Title 1 (user1)"});
  auto* import = Find<QPushButton>(preview, "cmdImport");
  auto* summary = Find<QLabel>(preview, "lblSummary");
  // While any row is refused, Import stays disabled until the user chooses to skip refused rows.
  EXPECT_FALSE(import->isEnabled());
  EXPECT_TRUE(summary->text().startsWith("Nothing can be imported while rows are refused"));

  Find<QCheckBox>(preview, "chkSkipRefused")->setChecked(true);
  EXPECT_TRUE(import->isEnabled());
  EXPECT_EQ(summary->text(), "Import adds 2 accounts to the end of the list.");
  Find<QCheckBox>(preview, "chkKeepDuplicates")->setChecked(true);
  EXPECT_EQ(summary->text(), "Import adds 3 accounts to the end of the list.");
  Find<QCheckBox>(preview, "chkKeepDuplicates")->setChecked(false);

  import->click();
  Settle();
  EXPECT_EQ(window_->findChild<QDialog*>(QStringLiteral("CsvImportPreview")), nullptr);
  EXPECT_TRUE(window_->isEnabled());
  EXPECT_EQ(ListedRows(), 3);
  const auto rows = FileRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (AccountRow{{"One", "u1", "p1", "", "w1", ""}}));
  // The quoted notes keep their CRLF line break.
  EXPECT_EQ(rows[2], (AccountRow{{"Two", "u3", "p3", "", "w3", "two\r\nlines"}}));
}

TEST_F(CsvImportPreviewTest, CancelAndEscapeWriteNothing) {
  const std::string before = ReadBytes(UserFile());
  // The same check runs twice, once with the Cancel button and once with Escape, each on a freshly
  // opened preview. Skip is checked so Import could have run.
  for (const bool escape : {false, true}) {
    QDialog* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    Find<QCheckBox>(preview, "chkSkipRefused")->setChecked(true);
    if (escape)
      QTest::keyClick(preview, Qt::Key_Escape);
    else
      Find<QPushButton>(preview, "cmdCancel")->click();
    Settle();
    EXPECT_EQ(window_->findChild<QDialog*>(QStringLiteral("CsvImportPreview")), nullptr);
    EXPECT_EQ(ReadBytes(UserFile()), before);
    EXPECT_EQ(ListedRows(), 1);
  }
}

TEST_F(CsvImportPreviewTest, TheKeyboardWalksTheChoicesAndEnterImports) {
  QDialog* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  QApplication::setActiveWindow(preview);
  preview->activateWindow();
  Find<QListWidget>(preview, "lstRefused")->setFocus();
  Settle();
  // Six Tab presses wrap round to lstRefused. Import is missing from the walk because it is still
  // disabled.
  EXPECT_EQ(TabWalk(preview, 6), (std::vector<std::string>{"lstRefused", "chkSkipRefused", "lstDuplicates",
                                                           "chkKeepDuplicates", "cmdCancel", "lstRefused"}));
  Find<QCheckBox>(preview, "chkSkipRefused")->setFocus();
  // Space checks skip-refused, which enables Import, and Return then imports, giving 1 + 2 rows.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(ListedRows(), 3);
}

}  // namespace
}  // namespace keyloft::test
