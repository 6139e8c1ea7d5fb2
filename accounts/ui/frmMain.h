#pragma once

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "accounts/AccountCommands.h"
#include "accounts/AccountFilter.h"
#include "accounts/AccountList.h"
#include "accounts/AccountSaves.h"
#include "accounts/DoubleClickGate.h"
#include "accounts/SecretClipboard.h"
#include "accounts/csv/CsvTransfers.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QModelIndex;
class QToolBar;
class QTableView;

namespace keyloft {

class AccountTableModel;
class SealNotice;
class Database;
class LockTriggers;

// What the account window asks of the program around it.
struct AccountWindowHooks {
  // "Login Information..." and toolbar button 10: the dialog for the user file
  // the window shows, which the window then shows over itself; or nothing.
  std::function<QDialog*(ShownUserFile& user)> loginInformation;
  std::function<void()> switchUsers;  // "Switch Users": shows the login window again; frmMain then closes itself
};

// The account window of the logged-in user: the account list `LV` with its
// menus, toolbar and context menu. It reads the user's accounts once, when it
// is created; from then on every change writes the file first and then
// changes the one row concerned. It knows the user by record 1 of the user
// file whose password was checked, and goes back to the login window when
// another window has changed that file. It locks after the installation's
// minutes without input and when the desktop locks the screen. It deletes
// itself when it closes.
// The find box above the list shows only the accounts that contain its text;
// the commands act on the account picked among those shown.
class frmMain : public QMainWindow, private AccountFilter::Observer {
 public:
  // `seal` is what the user's accounts are kept under, as the login opened it.
  frmMain(Database& db, std::int32_t currentUser, UserIdentity identity, seal::AccountSeal seal, Services& services,
          AccountWindowHooks hooks, QWidget* parent = nullptr);
  ~frmMain() override;

  // Goes back to the login window as "Switch Users" does, whatever is open:
  // every dialog closes without saving and every message box as if nobody
  // answered it.
  void Lock();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreateAccountCommands();
  void CreateList();
  void CreateFindBox();
  void CreateCheckItem();
  void CreateSealNotice();
  // Shows the notice of an unsealed file, or hides it once the file is sealed.
  void ShowSealNotice();
  // Places the toolbar, the find box, the notice and the list in the client area.
  void LayOutClient();

  void SelectionChanged() override;
  // The highlight and the list's current row: SelectedRow while the row
  // commands are enabled, no row while they are disabled.
  QModelIndex HighlightedIndex() const;
  void ShowSelectedRow();

  // The user picked row r with the mouse or the keyboard.
  void ItemClick(int r);
  void OpenNewAccount();
  void OpenEditAccount();
  // The Edit dialog of row r, not yet shown; nothing, after a message, when
  // the account cannot be read.
  QDialog* EditDialog(int r);
  // "Check Passwords...": the accounts with password problems, over the
  // window; an account picked there opens in the Edit dialog.
  void OpenCheckPasswords();
  void OpenAbout();
  void OpenLoginInformation();
  void OpenOptions();
  // Asks for a CSV file and shows the preview of its import.
  void ImportCsv();
  void CopyField(Column column);
  void SwitchUsers();
  void Quit();

  Database& db_;
  Services& services_;
  AccountWindowHooks hooks_;
  ShownUserFile user_;
  AccountList list_;
  AccountFilter filter_{list_};
  DoubleClickGate gate_;
  SecretClipboard clipboard_;
  AccountCommands commands_;
  AccountSaves saves_;
  csv::CsvTransfers transfers_;
  QTimer secretTimer_;
  LockTriggers* lockTriggers_ = nullptr;
  bool leaving_ = false;  // on the way back to the login window

  QWidget* client_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QTableView* accountTable_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  SealNotice* sealNotice_ = nullptr;
  AccountTableModel* model_ = nullptr;
  bool selecting_ = false;

  QMenu* mnuaccounts_ = nullptr;
  QMenu* mnuclipboard_ = nullptr;
  // The menu items and toolbar buttons of the commands that act on
  // SelectedRow; they are enabled and disabled together.
  std::vector<QAction*> rowCommands_;
};

}  // namespace keyloft
