#pragma once

#include <QDialog>
#include <functional>

#include "accounts/Options.h"

class QLineEdit;

namespace keyloft {

// The options dialog: the minutes without input after which Keyloft locks,
// with a note that a lock discards what open dialogs hold unsaved. "OK"
// writes the installation's options, passes them to `saved` and closes the
// dialog; after a message it stays open with what was typed.
class frmOptions : public QDialog {
 public:
  frmOptions(const Database& db, MessageBox& messages, std::function<void(const Options&)> saved);

 private:
  QLineEdit* txtLockMinutes_;
};

}  // namespace keyloft
