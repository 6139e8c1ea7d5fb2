/*
 * Builds a dialog from an import plan worked out beforehand: the format and row count, the column
 * mapping, lists of refused and duplicate rows, and a checkbox for each list that has rows. Each
 * toggle reruns ShowChoices, which asks the plan how many accounts the current choices would
 * append and updates the summary and the Import button. Pressing Import passes the plan and the
 * choices to the import callback and then accepts the dialog; the dialog itself writes nothing.
 */
#include "accounts/ui/CsvImportPreview.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <utility>

namespace keyloft {
namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Singular only for exactly one: 1 gives "1 account", 3 gives "3 accounts".
QString Accounts(qsizetype n) { return n == 1 ? QStringLiteral("1 account") : QStringLiteral("%1 accounts").arg(n); }

// A list of rows under a heading, or nothing when there are none.
QListWidget* AddRowList(QVBoxLayout* layout, QWidget* parent, const QString& heading, const char* name,
                        const QStringList& rows) {
  if (rows.isEmpty()) return nullptr;
  auto* label = new QLabel(heading, parent);
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->addItems(rows);
  list->setMaximumHeight(120);
  // The buddy lets the heading's mnemonic, Alt+R or Alt+D, move the focus to its list.
  label->setBuddy(list);
  layout->addWidget(label);
  layout->addWidget(list);
  return list;
}

}  // namespace

CsvImportPreview::CsvImportPreview(csv::ImportPlan plan, Import import, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      plan_(std::move(plan)),
      import_(std::move(import)) {
  setObjectName(QStringLiteral("CsvImportPreview"));
  setWindowTitle(QStringLiteral("Import Accounts from CSV"));
  auto* layout = new QVBoxLayout(this);

  // Every row of the file is either planned or refused: 10 planned accounts and 2 refused rows
  // give "12 rows".
  auto* format = new QLabel(QStringLiteral("The file is a %1 CSV file with %2 rows of accounts.")
                                .arg(Text(csv::FormatTitle(plan_.columns.format)))
                                .arg(plan_.accounts.size() + plan_.refused.size()),
                            this);
  format->setObjectName(QStringLiteral("lblFormat"));
  layout->addWidget(format);

  auto* columns = new QGroupBox(QStringLiteral("Columns"), this);
  auto* columnLines = new QLabel(columns);
  columnLines->setObjectName(QStringLiteral("lblColumns"));
  columnLines->setTextFormat(Qt::PlainText);
  QStringList lines;
  for (const std::string& line : plan_.columns.Description()) lines << Text(line);
  columnLines->setText(lines.join(QLatin1Char('\n')));
  (new QVBoxLayout(columns))->addWidget(columnLines);
  layout->addWidget(columns);

  QStringList refused;
  for (const csv::RefusedRow& row : plan_.refused)
    refused << QStringLiteral("Line %1: %2").arg(row.line).arg(Text(row.reason));
  AddRowList(layout, this, QStringLiteral("&Refused rows (%1), which give no account:").arg(plan_.refused.size()),
             "lstRefused", refused);
  // The box appears only when some rows were refused, and each toggle recounts the summary.
  if (!plan_.refused.empty()) {
    skipRefused_ = new QCheckBox(QStringLiteral("&Skip the refused rows and import the others"), this);
    skipRefused_->setObjectName(QStringLiteral("chkSkipRefused"));
    layout->addWidget(skipRefused_);
    connect(skipRefused_, &QCheckBox::toggled, this, [this] { ShowChoices(); });
  }

  QStringList duplicates;
  // Duplicates are planned accounts with their flag set; each is listed with its line, title and
  // user name.
  for (const csv::PlannedAccount& a : plan_.accounts) {
    if (!a.duplicate) continue;
    duplicates << QStringLiteral("Line %1: %2 (%3)")
                      .arg(a.line)
                      .arg(Text(a.row[Column::Title]), Text(a.row[Column::UserName]));
  }
  AddRowList(layout, this,
             QStringLiteral("&Duplicates (%1): the same title, user name and website as an account before them:")
                 .arg(plan_.DuplicateCount()),
             "lstDuplicates", duplicates);
  if (!duplicates.isEmpty()) {
    keepDuplicates_ = new QCheckBox(QStringLiteral("&Keep the duplicates and import them too"), this);
    keepDuplicates_->setObjectName(QStringLiteral("chkKeepDuplicates"));
    layout->addWidget(keepDuplicates_);
    connect(keepDuplicates_, &QCheckBox::toggled, this, [this] { ShowChoices(); });
  }

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblSummary"));
  summary_->setWordWrap(true);
  layout->addWidget(summary_);

  auto* buttons = new QDialogButtonBox(this);
  importButton_ = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
  importButton_->setObjectName(QStringLiteral("cmdImport"));
  importButton_->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The choices are read at the moment of the click, so the callback gets whatever the boxes show
  // then.
  connect(importButton_, &QPushButton::clicked, this, [this] {
    import_(plan_, Choices());
    accept();
  });
  // Runs last, once summary_ and importButton_ exist, because it writes to both; it sets the first
  // summary and the button's state.
  ShowChoices();
}

// Skip refused, then keep duplicates; a box that was never made counts as unchecked.
csv::ImportChoices CsvImportPreview::Choices() const {
  return {skipRefused_ && skipRefused_->isChecked(), keepDuplicates_ && keepDuplicates_->isChecked()};
}

void CsvImportPreview::ShowChoices() {
  const auto added = static_cast<qsizetype>(plan_.ToAppend(Choices()).size());
  // The refused-rows message takes precedence over the count and shows whenever rows are refused
  // and not skipped, whatever ToAppend returned.
  if (!plan_.refused.empty() && !Choices().skipRefused)
    summary_->setText(
        QStringLiteral("Nothing can be imported while rows are refused: correct the file, or skip them."));
  else if (added == 0)
    summary_->setText(QStringLiteral("There is no account to import."));
  else
    summary_->setText(QStringLiteral("Import adds %1 to the end of the list.").arg(Accounts(added)));
  // Import can be pressed only when at least one account would be appended.
  importButton_->setEnabled(added > 0);
}

}  // namespace keyloft
