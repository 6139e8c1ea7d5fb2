// Draws the account window, its menus and its dialogs offscreen into PNG files,
// so they can be looked at without a display:
//
//   render_account_windows OUTPUT-FOLDER
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "accounts/ui/frmMain.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/Locked.h"
#include "tests/support/Render.h"
#include "tests/support/TempFolder.h"

namespace {

using keyloft::frmMain;
using keyloft::test::SavePng;

// Looks up the dialog by object name among all descendants of the window, not just its direct
// children, and gives null when none exists; each caller uses the result at once, so the action it
// triggered must already have opened that dialog under the window.
QDialog* Dialog(QWidget* window, const char* name) { return window->findChild<QDialog*>(QString::fromLatin1(name)); }

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps any platform already chosen in the environment; the call must come
  // before QApplication, which picks its platform plugin when it is constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // The count is checked after QApplication has taken the Qt options it knows out of argc and
  // argv, so only the output folder should remain.
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_account_windows OUTPUT-FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  // This also succeeds when the folder already exists, so a run can write over the images of an
  // earlier run.
  std::filesystem::create_directories(argv[1]);

  keyloft::test::TempFolder folder;
  keyloft::Database db(folder.path());
  std::filesystem::create_directories(db.DbFolder());
  // Each user file starts with the user's own record, holding hint, name and password; user 1 gets
  // nothing more, which gives the empty window below.
  db.WriteRecord(keyloft::test::Locked(db), {"my hint", "alice", "secret", "", "", ""}, db.UserFile(0), 0);
  db.WriteRecord(keyloft::test::Locked(db), {"my hint", "bob", "secret", "", "", ""}, db.UserFile(1), 0);
  // The fields are in the order title, user name, password, website, e-mail and notes; the Library
  // notes hold a CRLF line break.
  const keyloft::Fields accounts[] = {
      {"Bank", "alice.smith", "Tr0ub4dor&3", "https://bank.example.com", "alice@example.org",
       "PIN letter in the drawer"},
      {"Mail", "alice", "correct horse battery", "mail.example.org", "alice@example.org", ""},
      {"Library", "card 0815", "1234", "library.example.net", "", "Renew books\r\nevery 4 weeks"},
      {"Shop", "alice_s", "p@ss", "shop.example.com", "alice.s@example.org", "Gift cards: 2"},
      {"Work VPN", "asmith", "Winter-2026!", "vpn.example.com", "a.smith@work.example", ""},
  };
  // Accounts follow the user record from record 2, so the five sample accounts become records 2 to
  // 6.
  std::int32_t r = 2;
  for (const auto& account : accounts) db.WriteRecord(keyloft::test::Locked(db), account, db.UserFile(0), r++);

  keyloft::test::FakeServices fakes;
  // The first hook answers every shown user file with no dialog, and the second does nothing.
  keyloft::AccountWindowHooks hooks{[](keyloft::ShownUserFile&) -> QDialog* { return nullptr; }, [] {}};

  // This window is for user 1, who has no accounts, and it is closed before alice's window is
  // opened; alice's window then stays open for every image that follows.
  auto* empty = new frmMain(db, 1, keyloft::UserIdentity::Read(db.UserFile(1)), {}, fakes.services, hooks);
  empty->show();
  SavePng(empty, out, "main-empty");
  empty->close();

  auto* window = new frmMain(db, 0, keyloft::UserIdentity::Read(db.UserFile(0)), {}, fakes.services, hooks);
  window->show();
  SavePng(window, out, "main");

  // Ctrl+F and a find text typed: the accounts whose website holds it, Bank
  // still picked. Then one that hides Bank, and Down into the list, which
  // picks the account shown; Escape shows every account again.
  QApplication::setActiveWindow(window);
  // Ctrl+F puts the focus in the find box, so the text goes to the focus widget; "Example.COM"
  // differs in case from the websites and matches Bank, Shop and Work VPN but not the .org or .net
  // sites.
  QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Example.COM"));
  SavePng(window, out, "main-find");
  // Ctrl+F comes again before the second text; "sho" occurs in the Shop account's title and
  // website but in none of Bank's fields.
  QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("sho"));
  SavePng(window, out, "main-find-hides-the-picked-account");
  // Down is sent to the find box, which still holds the focus.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  SavePng(window, out, "main-find-down-into-the-list");
  QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  SavePng(window, out, "main-find-escape");

  auto* accountMenu = window->findChild<QMenu*>(QStringLiteral("mnuaccounts"));
  // Each menu is opened at the point 100,100 inside the window, so every menu image starts from
  // the same place.
  accountMenu->popup(window->mapToGlobal(QPoint(100, 100)));
  SavePng(accountMenu, out, "menu-account");
  accountMenu->close();
  for (const char* name : {"mnufile", "mnuview", "mnuhelp"}) {
    auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
    menu->popup(window->mapToGlobal(QPoint(100, 100)));
    // Adding 3 to the name skips its "mnu" prefix, so "mnufile" gives the image name "menu-file".
    SavePng(menu, out, (std::string("menu-") + (name + 3)).c_str());
    menu->close();
  }

  // A click on the blank area below the rows leaves the highlight on row 2.
  auto* list = window->findChild<QTableView*>(QStringLiteral("LV"));
  // Model row 1 is the second row, clicked at the centre of its first cell.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
  // 20 pixels from the left and 5 above the viewport's bottom edge, below the last of the five
  // rows.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 5));
  SavePng(window, out, "main-row2-after-blank-click");

  window->findChild<QAction*>(QStringLiteral("mnushowpasswords"))->trigger();
  SavePng(window, out, "main-passwords-shown");
  window->findChild<QAction*>(QStringLiteral("mnushowpasswords"))->trigger();

  // The preview of a CSV import with a refused row and a duplicate of Mail.
  const auto csvFile = folder.path() / "import.csv";
  // The second data line has no name and is the refused row; the third repeats Mail's title,
  // website and user name and is the duplicate.
  keyloft::test::WriteBytes(csvFile,
                            "name,url,username,password,note\r\nForum,https://forum.example.net,alice,pw1,\r\n"
                            ",https://blank.example,x,y,\r\nMail,mail.example.org,alice,new,\r\n");
  // The fake services give this path as the answer when the import asks for a file.
  fakes.files.answers = {csvFile};
  window->findChild<QAction*>(QStringLiteral("mnuimportcsv"))->trigger();
  // The preview is looked up right after the trigger, so it must be open by then.
  QDialog* preview = Dialog(window, "CsvImportPreview");
  SavePng(preview, out, "csv-import-preview");
  preview->findChild<QCheckBox*>(QStringLiteral("chkSkipRefused"))->setChecked(true);
  SavePng(preview, out, "csv-import-preview-skipping");
  preview->close();
  // This lets the close take effect before the next action opens another dialog.
  QApplication::processEvents();

  window->findChild<QAction*>(QStringLiteral("mnunew"))->trigger();
  QDialog* newAccount = Dialog(window, "frmNew");
  SavePng(newAccount, out, "new-account");
  newAccount->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  newAccount->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("typed before the title"));
  newAccount->findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("hidden"));
  SavePng(newAccount, out, "new-account-next");
  newAccount->close();
  QApplication::processEvents();

  window->findChild<QAction*>(QStringLiteral("mnuedit"))->trigger();
  QDialog* edit = Dialog(window, "frmEdit");
  SavePng(edit, out, "edit-account");
  edit->findChild<QAction*>(QStringLiteral("RevealPassword"))->trigger();
  SavePng(edit, out, "edit-account-revealed");
  // The main window is drawn while the edit dialog is still open over it.
  SavePng(window, out, "main-disabled-under-dialog");
  edit->close();
  QApplication::processEvents();

  // The focus after Tab from the password box: the e-mail box, over the eye
  // and the die.
  window->findChild<QAction*>(QStringLiteral("mnunew"))->trigger();
  QDialog* tabbed = Dialog(window, "frmNew");
  // The dialog is made the active window so that the key events go into it and not into the main
  // window.
  QApplication::setActiveWindow(tabbed);
  tabbed->findChild<QLineEdit*>(QStringLiteral("Text3"))->setFocus();
  QTest::keyClick(tabbed->focusWidget(), Qt::Key_Tab);
  SavePng(tabbed, out, "new-account-tab-after-password");
  tabbed->close();
  QApplication::processEvents();

  // The generator over the new-account dialog, then without a group, then
  // its password used and the dialog's box still masked.
  window->findChild<QAction*>(QStringLiteral("mnunew"))->trigger();
  QDialog* withGenerator = Dialog(window, "frmNew");
  withGenerator->findChild<QAction*>(QStringLiteral("GeneratePassword"))->trigger();
  // The generator is a child of the new-account dialog, so it is looked up there.
  auto* generator = withGenerator->findChild<QDialog*>(QStringLiteral("frmGenerate"));
  SavePng(generator, out, "generate");
  // Walked with the keyboard: Tab to "Symbols", Space unticks it.
  QApplication::setActiveWindow(generator);
  generator->findChild<QSpinBox*>(QStringLiteral("spnLength"))->setFocus();
  // Four Tabs from the length box lead to the Symbols box, as the comment above says.
  for (int i = 0; i < 4; ++i) QTest::keyClick(generator->focusWidget(), Qt::Key_Tab);
  QTest::keyClick(generator->focusWidget(), Qt::Key_Space);
  SavePng(generator, out, "generate-keyboard-symbols-off");
  // A second Space ticks Symbols again, so all four groups are ticked before the next steps.
  QTest::keyClick(generator->focusWidget(), Qt::Key_Space);
  generator->findChild<QSpinBox*>(QStringLiteral("spnLength"))->setValue(100);
  generator->findChild<QCheckBox*>(QStringLiteral("chkLookAlikes"))->click();
  SavePng(generator, out, "generate-100-without-look-alikes");
  // All four groups are ticked at this point, so one click on each turns every group off.
  for (const char* name : {"chkUpper", "chkLower", "chkDigits", "chkSymbols"})
    generator->findChild<QCheckBox*>(QString::fromLatin1(name))->click();
  SavePng(generator, out, "generate-no-group");
  // Lower is ticked again so that the generator has one group left when its password is used.
  generator->findChild<QCheckBox*>(QStringLiteral("chkLower"))->click();
  generator->findChild<QPushButton*>(QStringLiteral("cmdUse"))->click();
  QApplication::processEvents();
  SavePng(withGenerator, out, "new-account-generated");
  withGenerator->close();
  QApplication::processEvents();

  // The password check over the sample accounts, weak and shared ones
  // among them.
  window->findChild<QAction*>(QStringLiteral("mnucheck"))->trigger();
  SavePng(Dialog(window, "frmCheck"), out, "check-passwords");
  Dialog(window, "frmCheck")->close();
  QApplication::processEvents();

  window->findChild<QAction*>(QStringLiteral("mnuabout"))->trigger();
  SavePng(Dialog(window, "frmAbout"), out, "about");
  Dialog(window, "frmAbout")->close();
  QApplication::processEvents();

  window->findChild<QAction*>(QStringLiteral("mnuoptions"))->trigger();
  SavePng(Dialog(window, "frmOptions"), out, "options");
  Dialog(window, "frmOptions")->close();
  QApplication::processEvents();

  // After a delete no row is highlighted, as the row commands are off.
  fakes.messages.answers = {keyloft::MessageBox::Answer::Yes};
  window->findChild<QAction*>(QStringLiteral("mnudelete"))->trigger();
  SavePng(window, out, "main-after-delete");
  window->close();
  QApplication::processEvents();
  return 0;
}
