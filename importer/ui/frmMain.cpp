#include "importer/ui/frmMain.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "platform/Version.h"
#include "platform/qt/Twips.h"
#include "shell/ui/HintIcon.h"

namespace keyloft::importer {
namespace {

// How long the mouse must have been over the hint icon before the hint shows.
constexpr std::chrono::milliseconds kHintDelay{500};

QLabel* Label(const char* name, const QString& text, QRect twips, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
  return label;
}

// A one-line label grows to the right where the system's font needs more room.
QLabel* TextLabel(const char* name, const QString& text, QRect twips, QWidget* parent) {
  auto* label = Label(name, text, twips, parent);
  label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  return label;
}

void SetBold(QWidget* widget) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
}

}  // namespace

frmMain::frmMain(Database& db, Services& services, TooltipWindows& tooltips)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      importer_(db, services) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Import KLF User"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Px(4740), Px(5685));

  // The login window's banner, scaled to fit.
  auto* image1 = Label("Image1", {}, {120, 120, 4500, 3000}, this);
  image1->setPixmap(QIcon(QStringLiteral(":/artwork/banner.svg")).pixmap(image1->size()));
  image1->setAlignment(Qt::AlignCenter);
  TextLabel("Label1", QStringLiteral("User Name:"), {780, 3240, 975, 255}, this);
  label7_ = Label("Label7", QStringLiteral("**User Name**"), {780, 3480, 3255, 255}, this);
  label7_->setTextFormat(Qt::PlainText);
  SetBold(label7_);
  TextLabel("Label4", QStringLiteral("Password:"), {780, 3780, 975, 255}, this);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setEchoMode(QLineEdit::Password);
  text1_->setGeometry(Px(780), Px(4080), Px(3015), Px(285));
  image2_ = Label("Image2", {}, {3840, 4080, 285, 285}, this);
  image2_->setPixmap(QIcon(QStringLiteral(":/artwork/hint.svg")).pixmap(image2_->size()));
  image2_->setScaledContents(true);
  auto* command2 = new QPushButton(QStringLiteral("Import"), this);
  command2->setObjectName(QStringLiteral("Command2"));
  command2->setGeometry(Px(1140), Px(4560), Px(1215), Px(375));
  SetBold(command2);
  auto* command1 = new QPushButton(QStringLiteral("Cancel"), this);
  command1->setObjectName(QStringLiteral("Command1"));
  command1->setGeometry(Px(2400), Px(4560), Px(1215), Px(375));
  // The version stays centred under the buttons, also where it needs more room.
  auto* label2 = Label("Label2", QString::fromLatin1(kVersionLine), {1920, 4980, 855, 195}, this);
  label2->setAlignment(Qt::AlignCenter);
  const int grow = std::max(0, label2->sizeHint().width() - label2->width());
  label2->setGeometry(label2->geometry().adjusted(-(grow + 1) / 2, 0, (grow + 1) / 2, 0));
  auto* label3 = Label("Label3", QStringLiteral("Make sure that Keyloft is closed before importing this user! "),
                       {900, 5220, 2955, 435}, this);
  label3->setAlignment(Qt::AlignCenter);
  label3->setWordWrap(true);
  label3->setStyleSheet(QStringLiteral("color: red"));

  new HintIcon(this, image2_, tooltips, kHintDelay, [this] { return importer_.myHint(); });
  connect(command2, &QPushButton::clicked, this, &frmMain::Import);
  connect(command1, &QPushButton::clicked, this, &QWidget::close);
  text1_->setFocus();
}

bool frmMain::Load(const std::vector<std::string>& tokens) {
  if (!importer_.StartUp(tokens)) return false;
  label7_->setText(QString::fromStdString(importer_.userName()));
  return true;
}

void frmMain::Import() {
  importer_.Import(text1_->text().toStdString());
  close();
}

}  // namespace keyloft::importer
