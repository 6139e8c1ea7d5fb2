#pragma once

#include <array>

#include <QDialog>

#include "login/LoginContext.h"

class QLineEdit;

namespace keyloft {

// The new-user dialog: user name, password, its confirmation and a hint.
class frmNewuser : public QDialog {
 public:
  explicit frmNewuser(LoginContext& context);

 private:
  LoginContext& context_;
  std::array<QLineEdit*, 4> txtNew_;
};

}  // namespace keyloft
