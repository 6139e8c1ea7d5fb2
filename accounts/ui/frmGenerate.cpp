/*
 * Builds the generator dialog with fixed geometry, each widget placed below the one before, and
 * sizes the window from the last button row. Changing the length or any box, or pressing New,
 * calls Refresh. Refresh stores the chosen options in a function-local static so the next dialog
 * of this run starts from them, asks PreviewPassword for a password and note, and updates the
 * preview, the label, the strength bar and the Use and New buttons. Use passes the preview's text
 * to the callback and closes the dialog.
 */
#include "accounts/ui/frmGenerate.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextOption>
#include <string_view>
#include <utility>

#include "accounts/ui/DialogFrame.h"
#include "accounts/ui/StrengthBar.h"

namespace keyloft {
namespace {

constexpr int kWidth = Px(5175);
constexpr int kLeft = Px(120);
constexpr int kRight = Px(5055);
constexpr int kSecondColumn = Px(2640);
constexpr int kRowHeight = Px(285);
constexpr int kButtonHeight = Px(375);
constexpr int kButtonWidth = 81;
constexpr int kGap = 8;

// The options last chosen, which the next generator of this run starts with.
PasswordOptions& LastOptions() {
  // Default-constructed on the first call and shared by every frmGenerate until the program ends.
  static PasswordOptions options;
  return options;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked, int x, int y,
                        int width) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(checked);
  box->setGeometry(x, y, width, kRowHeight);
  return box;
}

// "I l 1 O 0 |": the left-out characters with room between them.
QString LookAlikesSpaced() {
  QString spaced;
  for (const char c : std::string_view(kLookAlikes)) {
    // A space goes before each character but the first, so the two characters ab become "a b".
    if (!spaced.isEmpty()) spaced += QLatin1Char(' ');
    spaced += QLatin1Char(c);
  }
  return spaced;
}

}  // namespace

frmGenerate::frmGenerate(std::function<void(const std::string&)> use, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGenerate"));
  const PasswordOptions last = LastOptions();
  // Made in their order on screen, so Tab goes through them in that order.
  auto* lengthLabel = new QLabel(QStringLiteral("&Length:"), this);
  lengthLabel->setGeometry(kLeft, Px(120), Px(1000), kRowHeight);
  length_ = new QSpinBox(this);
  length_->setObjectName(QStringLiteral("spnLength"));
  // setValue clamps a remembered length into this range.
  length_->setRange(kMinPasswordLength, kMaxPasswordLength);
  length_->setValue(last.length);
  length_->setGeometry(Px(1200), Px(120), Px(1050), kRowHeight);
  lengthLabel->setBuddy(length_);
  auto* unit =
      new QLabel(QStringLiteral("characters (%1 to %2)").arg(kMinPasswordLength).arg(kMaxPasswordLength), this);
  // Starts a gap to the right of the spin box's edge and runs to kRight.
  unit->setGeometry(Px(1200 + 1050) + kGap, Px(120), kRight - Px(1200 + 1050) - kGap, kRowHeight);

  // The left column ends a gap short of the second.
  const int columnWidth = kSecondColumn - kLeft - kGap;
  upper_ = MakeCheckBox(this, "chkUpper", QStringLiteral("&Upper case (A-Z)"), last.upper, kLeft, Px(540), columnWidth);
  lower_ = MakeCheckBox(this, "chkLower", QStringLiteral("L&ower case (a-z)"), last.lower, kSecondColumn, Px(540),
                        kRight - kSecondColumn);
  digits_ = MakeCheckBox(this, "chkDigits", QStringLiteral("&Digits (0-9)"), last.digits, kLeft, Px(840), columnWidth);
  symbols_ = MakeCheckBox(this, "chkSymbols", QStringLiteral("&Symbols (!#$%...)"), last.symbols, kSecondColumn,
                          Px(840), kRight - kSecondColumn);
  lookAlikes_ = MakeCheckBox(this, "chkLookAlikes",
                             QStringLiteral("Leave out look-&alike characters (%1)").arg(LookAlikesSpaced()),
                             last.avoidLookAlikes, kLeft, Px(1140), kRight - kLeft);

  // Tall enough to show the longest password whole, in a font where each
  // character is as wide as the next and look-alikes differ; each line keeps
  // one character's room spare for the text cursor.
  constexpr int kNewWidth = 60;
  const int previewTop = Px(1560);
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("txtPreview"));
  preview_->setAccessibleName(QStringLiteral("Generated password"));
  preview_->setReadOnly(true);
  preview_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  preview_->setTabChangesFocus(true);
  // A password has no spaces, so lines must break inside it.
  preview_->setWordWrapMode(QTextOption::WrapAnywhere);
  // No scroll bars: the height set below fits the longest password.
  preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Leaves a gap and the New button's width on the right.
  const int previewWidth = kRight - kLeft - kGap - kNewWidth;
  const QFontMetrics metrics(preview_->font());
  // Frame and document margin, counted on both sides.
  const int padding = 2 * (preview_->frameWidth() + static_cast<int>(preview_->document()->documentMargin()));
  // Characters per line, one fewer than fit: with 300 pixels of text room and an advance of 10, 30
  // fit and perLine is 29.
  const int perLine = (previewWidth - padding) / metrics.horizontalAdvance(QLatin1Char('W')) - 1;
  // Rounds up: 64 characters at 29 a line take (64 + 28) / 29 = 3 lines.
  const int lines = (kMaxPasswordLength + perLine - 1) / perLine;
  preview_->setGeometry(kLeft, previewTop, previewWidth, lines * metrics.lineSpacing() + padding);

  new_ = new QPushButton(QStringLiteral("&New"), this);
  new_->setObjectName(QStringLiteral("cmdNew"));
  new_->setToolTip(QStringLiteral("Make another password"));
  new_->setGeometry(kRight - kNewWidth, previewTop, kNewWidth, kButtonHeight);

  strength_ = new QLabel(this);
  strength_->setObjectName(QStringLiteral("lblStrength"));
  // QRect::bottom() is the last pixel row, so adding 1 starts just below the preview.
  strength_->setGeometry(kLeft, preview_->geometry().bottom() + 1 + kGap, kRight - kLeft, kRowHeight);

  // How hard the password made is to guess, as the account dialogs show it.
  strengthBar_ = new StrengthBar(this);
  strengthBar_->setGeometry(kLeft, strength_->geometry().bottom() + 1, kRight - kLeft, kRowHeight - 4);

  const int buttonTop = strengthBar_->geometry().bottom() + 1 + kGap;
  use_ = new QPushButton(QStringLiteral("Use"), this);
  use_->setObjectName(QStringLiteral("cmdUse"));
  use_->setDefault(true);
  use_->setGeometry(kRight - 2 * kButtonWidth - kGap, buttonTop, kButtonWidth, kButtonHeight);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setGeometry(kRight - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);

  // The height follows buttonTop, so it grows with the preview's line count.
  SetUpFixedDialog(*this, "Generate Password", QSize(kWidth, buttonTop + kButtonHeight + Px(120)));

  // Connected only now, so the values set above trigger no Refresh before every member exists.
  connect(length_, &QSpinBox::valueChanged, this, [this] { Refresh(); });
  for (QCheckBox* box : {upper_, lower_, digits_, symbols_, lookAlikes_})
    connect(box, &QCheckBox::toggled, this, [this] { Refresh(); });
  connect(new_, &QPushButton::clicked, this, [this] { Refresh(); });
  // Hands on the text shown, as UTF-8, the same text the strength bar measured.
  connect(use_, &QPushButton::clicked, this, [this, use = std::move(use)] {
    use(preview_->toPlainText().toStdString());
    close();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  // Runs once, so the dialog opens with a password already made.
  Refresh();
}

PasswordOptions frmGenerate::Chosen() const {
  PasswordOptions options;
  options.length = length_->value();
  options.upper = upper_->isChecked();
  options.lower = lower_->isChecked();
  options.digits = digits_->isChecked();
  options.symbols = symbols_->isChecked();
  options.avoidLookAlikes = lookAlikes_->isChecked();
  return options;
}

void frmGenerate::Refresh() {
  // Stored before making the password, so options that give none are still remembered.
  LastOptions() = Chosen();
  const PasswordPreview preview = PreviewPassword(LastOptions());
  preview_->setPlainText(QString::fromStdString(preview.password));
  strength_->setText(QString::fromStdString(preview.note));
  strengthBar_->ShowStrengthOf(preview_->toPlainText());
  // An empty password means the options give none; Use and New stay off until they change.
  use_->setEnabled(!preview.password.empty());
  new_->setEnabled(!preview.password.empty());
}

}  // namespace keyloft
