#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "accounts/PasswordGenerator.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace keyloft {

class StrengthBar;

// The password generator: the length, the groups of characters and whether
// to leave out look-alikes, a password made from them (made anew at every
// change and by "New"), its strength in bits and on a strength bar. "Use" hands that password to `use`
// and closes the window; it is off, with the reason shown, while the options
// give no password. It starts with the options last chosen in this run.
class frmGenerate : public QDialog {
 public:
  explicit frmGenerate(std::function<void(const std::string&)> use, QWidget* parent = nullptr);

 private:
  PasswordOptions Chosen() const;
  void Refresh();

  QSpinBox* length_;
  QCheckBox* upper_;
  QCheckBox* lower_;
  QCheckBox* digits_;
  QCheckBox* symbols_;
  QCheckBox* lookAlikes_;
  QPlainTextEdit* preview_;
  QPushButton* new_;
  QLabel* strength_;
  StrengthBar* strengthBar_;
  QPushButton* use_;
};

}  // namespace keyloft
