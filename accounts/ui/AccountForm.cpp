#include "accounts/ui/AccountForm.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string>
#include <string_view>

#include "accounts/ui/DialogFrame.h"
#include "accounts/ui/StrengthBar.h"
#include "accounts/ui/frmGenerate.h"
#include "platform/qt/OwnedDialog.h"
#include "platform/qt/RevealAction.h"

namespace keyloft {
namespace {

constexpr std::array<const char*, kColumnCount> kLabels = {
    "Display Title:", "User Name:", "Password:", "E-Mail:", "Website:", "Notes:"};
constexpr int kLabelGap = 6;
// The strength bar's row under the password box, and its room above and below.
constexpr int kStrengthRow = 18;
constexpr int kStrengthGap = 2;

int StoredLength(const QString& notes) { return static_cast<int>(notes.size() + notes.count(QLatin1Char('\n'))); }

}  // namespace

AccountForm::AccountForm(QWidget* parent) : QWidget(parent) {
  // The boxes start at x 1200 twips and end at 5055; they start further right
  // only when the system's font needs more room for the labels.
  int labelWidth = 0;
  for (const char* label : kLabels)
    labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(QLatin1String(label)));
  const int boxLeft = std::max(Px(1200), Px(120) + labelWidth + kLabelGap);
  const int boxWidth = Px(1200 + 3855) - boxLeft;
  // The boxes are made in their order on screen, which Tab follows. The
  // strength bar takes a thin row of its own under the password box, which
  // moves the boxes below it down.
  const auto passwordRow = static_cast<int>(Column::Password);
  const auto top = [&](int i) { return Px(120 + 360 * i) + (i > passwordRow ? kStrengthRow : 0); };
  for (int i = 0; i < kColumnCount - 1; ++i) {
    auto* label = new QLabel(QString::fromLatin1(kLabels[static_cast<std::size_t>(i)]), this);
    label->setGeometry(Px(120), top(i), boxLeft - Px(120), Px(285));
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
    box->setMaxLength(kMaxLength[static_cast<std::size_t>(i)]);
    box->setGeometry(boxLeft, top(i), boxWidth, Px(285));
    label->setBuddy(box);
    lineBoxes_[static_cast<std::size_t>(i)] = box;
  }

  // The password box holds the eye that shows the password and the die that
  // opens the generator, whose "Use" fills the box; the box keeps its mask:
  // the eye alone decides whether it is shown.
  QLineEdit* password = lineBoxes_[static_cast<std::size_t>(Column::Password)];
  AddRevealAction({password}, QStringLiteral("Show the password"));
  auto* generate = new QAction(QIcon(QStringLiteral(":/artwork/dice.svg")), QStringLiteral("Generate..."), password);
  generate->setObjectName(QStringLiteral("GeneratePassword"));
  generate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  generate->setToolTip(
      QStringLiteral("Make a strong password (%1)").arg(generate->shortcut().toString(QKeySequence::NativeText)));
  password->addAction(generate, QLineEdit::TrailingPosition);
  connect(generate, &QAction::triggered, this, [this, password] {
    ShowOverDisabledOwner(
        new frmGenerate([password](const std::string& made) { password->setText(QString::fromStdString(made)); }),
        window());
  });
  auto* strength = new StrengthBar(this);
  strength->setGeometry(boxLeft, password->geometry().bottom() + 1 + kStrengthGap, boxWidth,
                        kStrengthRow - 2 * kStrengthGap);
  connect(password, &QLineEdit::textChanged, strength, &StrengthBar::ShowStrengthOf);

  auto* notesLabel = new QLabel(QString::fromLatin1(kLabels[static_cast<std::size_t>(Column::Notes)]), this);
  notesLabel->setGeometry(Px(120), Px(2040) + kStrengthRow, boxLeft - Px(120), Px(285));
  notesBox_ = new QPlainTextEdit(this);
  notesBox_->setObjectName(QStringLiteral("Text6"));
  notesBox_->setGeometry(Px(120), Px(2400) + kStrengthRow, Px(4935), Px(2445) - kStrengthRow);
  notesBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  notesBox_->setTabChangesFocus(true);
  notesLabel->setBuddy(notesBox_);
  connect(notesBox_->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int charsAdded) { LimitNotes(position, charsAdded); });
}

void AccountForm::LimitNotes(int position, int charsAdded) {
  int excess = StoredLength(notesBox_->toPlainText()) - kMaxLength[static_cast<std::size_t>(Column::Notes)];
  if (excess <= 0 || charsAdded <= 0) return;
  // Drops the end of what was just typed or pasted, as a box with a length
  // limit takes no more.
  QTextDocument* document = notesBox_->document();
  // The document's closing paragraph end is not text and cannot be removed.
  const int end = std::min(position + charsAdded, document->characterCount() - 1);
  int start = end;
  while (excess > 0 && start > position) {
    --start;
    excess -= document->characterAt(start) == QChar::ParagraphSeparator ? 2 : 1;
  }
  QTextCursor cursor(document);
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

AccountRow AccountForm::Typed() const {
  std::array<std::string, kColumnCount> typed;
  for (std::size_t i = 0; i < lineBoxes_.size(); ++i) typed[i] = lineBoxes_[i]->text().toStdString();
  typed[static_cast<std::size_t>(Column::Notes)] =
      notesBox_->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
  std::array<std::string_view, kColumnCount> cells;
  for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = typed[c];
  return AccountRow(cells);
}

void AccountForm::Fill(const AccountRow& row) {
  const auto shown = [&](std::size_t c) {
    const std::string_view text = row[static_cast<Column>(c)];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  };
  for (std::size_t i = 0; i < lineBoxes_.size(); ++i) lineBoxes_[i]->setText(shown(i));
  notesBox_->setPlainText(
      shown(static_cast<std::size_t>(Column::Notes)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

}  // namespace keyloft
