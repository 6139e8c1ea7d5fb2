#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "importer/Importer.h"
#include "shell/TooltipControl.h"

class QLabel;
class QLineEdit;

namespace keyloft::importer {

// The importer's window, "Import KLF User": the user name stored in the file,
// the password box with the hint icon beside it, "Import" and "Cancel". The
// program ends when it closes.
class frmMain : public QWidget {
 public:
  frmMain(Database& db, Services& services, TooltipWindows& tooltips);

  // The start-up read of the file the command line names; false, after a
  // message, when there is nothing to import and the window is not shown.
  bool Load(const std::vector<std::string>& tokens);

 private:
  void Import();

  Importer importer_;
  QLabel* userNameLabel_;
  QLineEdit* passwordBox_;
  QLabel* hintPicture_;
};

}  // namespace keyloft::importer
