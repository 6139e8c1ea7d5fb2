#pragma once

#include <QDialog>
#include <functional>

#include "accounts/csv/ImportPlan.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace keyloft {

// Shows what importing a CSV file would do before anything is written: the
// format found, which column gives which field, how many accounts would be
// added, and the refused rows and the duplicates with their line numbers.
// The user may skip the refused rows and keep the duplicates. "Import" hands
// the plan and the choices to `import` and closes the dialog; "Cancel" and Escape close it
// with nothing written.
class CsvImportPreview : public QDialog {
 public:
  using Import = std::function<void(const csv::ImportPlan& plan, const csv::ImportChoices& choices)>;
  CsvImportPreview(csv::ImportPlan plan, Import import, QWidget* parent = nullptr);

 private:
  csv::ImportChoices Choices() const;
  // The count of accounts to add, and whether Import can be pressed.
  void ShowChoices();

  csv::ImportPlan plan_;
  Import import_;
  QLabel* summary_ = nullptr;
  QCheckBox* skipRefused_ = nullptr;
  QCheckBox* keepDuplicates_ = nullptr;
  QPushButton* importButton_ = nullptr;
};

}  // namespace keyloft
