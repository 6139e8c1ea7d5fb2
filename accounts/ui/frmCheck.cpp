/*
 * Shows the password findings for an account list in a tree of lines and keeps them current. The
 * constructor builds the summary label, the tree, a hint and a Close button, then calls Refresh.
 * Refresh audits the list's rows again and rebuilds the tree, storing each finding's account row
 * on its line under kRowRole. A double-click or Enter on a line reaches EditCurrent, which asks
 * the edit_ callback for a dialog for that row and shows it over this one with Refresh as its
 * follow-up.
 */
#include "accounts/ui/frmCheck.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "platform/qt/OwnedDialog.h"

namespace keyloft {
namespace {

// The account's row, kept on its line.
constexpr int kRowRole = Qt::UserRole;

// Converts using the view's explicit size, so the text need not end in a null character; an empty
// view gives an empty string.
QString Shown(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

frmCheck::frmCheck(const AccountList& list, LoginPasswordTest isLoginPassword, std::function<QDialog*(int row)> edit,
                   QWidget* parent)
    : QDialog(parent), list_(list), isLoginPassword_(std::move(isLoginPassword)), edit_(std::move(edit)) {
  setObjectName(QStringLiteral("frmCheck"));
  setWindowTitle(QStringLiteral("Check Passwords"));
  resize(620, 320);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblSummary"));
  summary_->setWordWrap(true);

  findings_ = new QTreeWidget(this);
  findings_->setObjectName(QStringLiteral("lstFindings"));
  findings_->setAccessibleName(QStringLiteral("Accounts with password problems"));
  findings_->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("User Name"), QStringLiteral("Problem")});
  findings_->setRootIsDecorated(false);
  findings_->setUniformRowHeights(true);
  findings_->setAllColumnsShowFocus(true);
  findings_->header()->setStretchLastSection(true);
  findings_->setColumnWidth(0, 140);
  findings_->setColumnWidth(1, 120);
  connect(findings_, &QTreeWidget::itemDoubleClicked, this, [this] { EditCurrent(); });
  // Enter on a line opens it, as a double-click does, on every platform.
  auto* editByKey = new QAction(findings_);
  editByKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  // Only while the tree has the focus, so Enter on the Close button is left alone.
  editByKey->setShortcutContext(Qt::WidgetShortcut);
  findings_->addAction(editByKey);
  connect(editByKey, &QAction::triggered, this, [this] { EditCurrent(); });

  auto* hint = new QLabel(QStringLiteral("Double-click an account, or press Enter, to change its password."), this);
  hint->setObjectName(QStringLiteral("lblHint"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(findings_, 1);
  layout->addWidget(hint);
  layout->addWidget(buttons);
  // Last, since Refresh writes to summary_ and findings_.
  Refresh();
}

void frmCheck::Refresh() {
  const std::span<const AccountRow> rows = list_.Rows();
  const std::vector<PasswordFinding> findings = AuditPasswords(rows, isLoginPassword_);
  // The account last picked stays picked while it is still listed.
  const QTreeWidgetItem* picked = findings_->currentItem();
  // Read before clear() deletes the items. Rows count from 1 (the lookup below subtracts 1), so 0
  // for no pick matches no line.
  const int pickedRow = picked ? picked->data(0, kRowRole).toInt() : 0;
  findings_->clear();
  for (const PasswordFinding& finding : findings) {
    // A finding for row 3 reads rows[2].
    const AccountRow& account = rows[static_cast<std::size_t>(finding.row - 1)];
    auto* line = new QTreeWidgetItem(findings_, {Shown(account[Column::Title]), Shown(account[Column::UserName]),
                                                 QString::fromStdString(FindingText(finding, rows))});
    line->setData(0, kRowRole, finding.row);
    // The problem text may be cut off in the last column; the tip shows it whole.
    line->setToolTip(2, line->text(2));
    if (finding.row == pickedRow) findings_->setCurrentItem(line);
  }
  if (findings.empty()) {
    summary_->setText(
        QStringLiteral("No problems found: no password is empty, weak or used twice, and none is your "
                       "login password."));
  } else {
    summary_->setText(findings.size() == 1
                          ? QStringLiteral("1 account has a password problem.")
                          : QStringLiteral("%1 accounts have password problems.").arg(findings.size()));
    // When the picked account is gone, or none was picked, the first line is picked so Enter has a
    // target.
    if (!findings_->currentItem()) findings_->setCurrentItem(findings_->topLevelItem(0));
  }
  findings_->setEnabled(!findings.empty());
}

void frmCheck::EditCurrent() {
  const QTreeWidgetItem* line = findings_->currentItem();
  if (!line) return;
  // A null dialog from edit_ shows nothing; otherwise Refresh is handed on as the follow-up, so
  // the findings are checked again.
  if (QDialog* edit = edit_(line->data(0, kRowRole).toInt())) ShowOverDisabledOwner(edit, this, [this] { Refresh(); });
}

}  // namespace keyloft
