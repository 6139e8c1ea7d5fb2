#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "accounts/AccountList.h"
#include "accounts/PasswordAudit.h"

class QLabel;
class QTreeWidget;

namespace keyloft {

// "Check Passwords": the accounts of the list whose passwords are empty,
// weak, shared with another account or the login password, one line each
// with the title, the user name and every reason; or a sentence saying that
// there are none. A double-click or Enter on a line shows the dialog that
// `edit` gives for its row (the Edit dialog; nothing after a message) over
// this one, and checks again once it closes.
class frmCheck : public QDialog {
 public:
  frmCheck(const AccountList& list, LoginPasswordTest isLoginPassword, std::function<QDialog*(int row)> edit,
           QWidget* parent = nullptr);

  // Checks the list's passwords again and shows the findings.
  void Refresh();

 private:
  void EditCurrent();

  const AccountList& list_;
  LoginPasswordTest isLoginPassword_;
  std::function<QDialog*(int row)> edit_;
  QLabel* summary_;
  QTreeWidget* findings_;
};

}  // namespace keyloft
