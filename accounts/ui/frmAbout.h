#pragma once

#include <QDialog>

namespace keyloft {

class ShellOpen;

// The About box: name, maker, version, build date, where to report faults,
// thanks and the homepage. Three lines are links that open an e-mail message
// or a web address; "OK" closes the box.
class frmAbout : public QDialog {
 public:
  explicit frmAbout(ShellOpen& shell, QWidget* parent = nullptr);
};

}  // namespace keyloft
