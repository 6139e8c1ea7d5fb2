/*
 * Builds the importer's fixed-size window from twip coordinates that Px converts to pixels, fills
 * in the user name once Load has read the file, and hands the typed password to the window's own
 * Importer when "Import" is pressed. Load has to succeed before the window is shown, because the
 * name label holds a placeholder until then and the caller deletes the window when Load fails.
 * Whatever Import returns, the window closes, and because it deletes itself on close, the Importer
 * goes with it.
 */
#include "importer/ui/frmMain.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

#include "artwork/Bitmaps.h"
#include "login/UserRecord.h"
#include "platform/Version.h"
#include "platform/qt/LengthNote.h"
#include "platform/qt/Twips.h"
#include "shell/ui/HintIcon.h"

namespace keyloft::importer {
namespace {

// How long the mouse must have been over the hint icon before the hint shows.
constexpr std::chrono::milliseconds kHintDelay{500};

// Places a named label by passing each twip value of `twips` through Px; as a Qt child, the label
// is owned by `parent`.
QLabel* Label(const char* name, const QString& text, QRect twips, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
  return label;
}

// A one-line label grows to the right where the system's font needs more room.
QLabel* TextLabel(const char* name, const QString& text, QRect twips, QWidget* parent) {
  // The width is the larger of the twip width and the text's size hint, and the height stays as
  // given, so the label never gets narrower than its layout width.
  auto* label = Label(name, text, twips, parent);
  label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  return label;
}

// Copies the widget's current font and sets it back with only the weight changed, so the family
// and size are kept.
void SetBold(QWidget* widget) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
}

}  // namespace

// CustomizeWindowHint with only the title and close hints gives a title bar without minimize or
// maximize buttons.
frmMain::frmMain(Database& db, Services& services, TooltipWindows& tooltips)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      importer_(db, services) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Import KLF User"));
  // Closing the window frees it, and with it importer_, so nothing can run on the window after
  // close().
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Px(4740), Px(5685));

  // The login window's banner, in the middle of its place.
  auto* banner = Label("Image1", {}, {120, 120, 4500, 3000}, this);
  banner->setPixmap(PictureBitmap(QStringLiteral("banner"), banner->devicePixelRatio()));
  banner->setAlignment(Qt::AlignCenter);
  TextLabel("Label1", QStringLiteral("User Name:"), {780, 3240, 975, 255}, this);
  userNameLabel_ = Label("Label7", QStringLiteral("**User Name**"), {780, 3480, 3255, 255}, this);
  // Plain text, so a user name that holds markup characters is shown exactly as stored.
  userNameLabel_->setTextFormat(Qt::PlainText);
  SetBold(userNameLabel_);
  auto* passwordLabel = TextLabel("Label4", QStringLiteral("Password:"), {780, 3780, 975, 255}, this);
  passwordBox_ = new QLineEdit(this);
  passwordBox_->setObjectName(QStringLiteral("Text1"));
  passwordBox_->setEchoMode(QLineEdit::Password);
  // A password longer than kMaxUserPasswordLength cannot be typed or pasted into the box.
  passwordBox_->setMaxLength(kMaxUserPasswordLength);
  passwordBox_->setGeometry(Px(780), Px(4080), Px(3015), Px(285));
  // The length note stands on the caption's line, right after the caption,
  // as far as the window's margin.
  auto* lengthNote = MakeLengthNote(passwordBox_, this);
  // Left edge = the caption's x + the width its text needs + 120 twips of gap; the width then runs
  // from there to 120 twips short of the window's right edge.
  const int noteLeft = passwordLabel->x() + passwordLabel->sizeHint().width() + Px(120);
  lengthNote->setGeometry(noteLeft, passwordLabel->y(), width() - Px(120) - noteLeft, passwordLabel->height());
  hintPicture_ = Label("Image2", {}, {3840, 4080, 285, 285}, this);
  hintPicture_->setPixmap(PictureBitmap(QStringLiteral("hint"), hintPicture_->devicePixelRatio()));
  // Scaled so the bitmap fills the 285 by 285 twip box whatever its own pixel size.
  hintPicture_->setScaledContents(true);
  auto* importButton = new QPushButton(QStringLiteral("Import"), this);
  importButton->setObjectName(QStringLiteral("Command2"));
  importButton->setGeometry(Px(1140), Px(4560), Px(1215), Px(375));
  SetBold(importButton);
  auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("Command1"));
  cancelButton->setGeometry(Px(2400), Px(4560), Px(1215), Px(375));
  // The version stays centred under the buttons, also where it needs more room.
  auto* versionLabel = Label("Label2", QString::fromLatin1(kVersionLine), {1920, 4980, 855, 195}, this);
  versionLabel->setAlignment(Qt::AlignCenter);
  // Extra width the version text needs, never negative.
  const int grow = std::max(0, versionLabel->sizeHint().width() - versionLabel->width());
  // The extra width is split between both sides, rounded up: grow 5 widens each side by 3, grow 0
  // by none, so the label's centre stays put.
  versionLabel->setGeometry(versionLabel->geometry().adjusted(-(grow + 1) / 2, 0, (grow + 1) / 2, 0));
  auto* closeKeyloftWarning =
      Label("Label3", QStringLiteral("Make sure that Keyloft is closed before importing this user! "),
            {900, 5220, 2955, 435}, this);
  closeKeyloftWarning->setAlignment(Qt::AlignCenter);
  closeKeyloftWarning->setWordWrap(true);
  closeKeyloftWarning->setStyleSheet(QStringLiteral("color: red"));

  // The lambda reads the Importer's hint when it is called, so it sees what Load reads later and
  // not the empty hint at construction.
  new HintIcon(this, hintPicture_, tooltips, kHintDelay, [this] { return importer_.myHint(); });
  connect(importButton, &QPushButton::clicked, this, &frmMain::Import);
  connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
  // As in a dialog: Enter in the password box presses "Import", Escape
  // anywhere in the window presses "Cancel".
  connect(passwordBox_, &QLineEdit::returnPressed, importButton, &QPushButton::click);
  // QKeySequence::Cancel is Escape; a shortcut on the window catches it whichever child has the
  // focus.
  connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, cancelButton, &QPushButton::click);
  passwordBox_->setFocus();
}

bool frmMain::Load(const std::vector<std::string>& tokens) {
  // On failure the name label keeps its placeholder, and the caller deletes the window without
  // showing it.
  if (!importer_.StartUp(tokens)) return false;
  userNameLabel_->setText(QString::fromStdString(importer_.userName()));
  return true;
}

void frmMain::Import() {
  // The outcome is not looked at: the Importer has already shown its message, and every outcome
  // ends with the window closed.
  importer_.Import(passwordBox_->text().toStdString());
  close();
}

}  // namespace keyloft::importer
