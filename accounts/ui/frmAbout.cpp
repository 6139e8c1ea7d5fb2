/*
 * Builds the About box from a table of lines, each a label at a fixed twip position, some of them
 * links that open through the shell. The box is as wide as the widest label needs, centred on the
 * primary screen, with an OK button that closes it.
 */
#include "accounts/ui/frmAbout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/AboutInfo.h"
#include "accounts/ShellTargets.h"
#include "accounts/ui/DialogFrame.h"
#include "platform/ShellOpen.h"
#include "platform/Version.h"

namespace keyloft {
namespace {

struct Line {
  int y;  // twips
  std::string text;
  std::string link;  // what a click opens; empty for a plain line
  bool bold = false;
};

}  // namespace

frmAbout::frmAbout(ShellOpen& shell, QWidget* parent) : QDialog(parent) {
  const std::string maker = kMakerName;
  const std::vector<Line> lines = {
      {120, "Keyloft", {}},
      {420, "By: " + maker, {}},
      {720, kVersionLine, {}},
      {1020, "Date Compiled: " + CompileDate(__DATE__), {}},
      {1560, "If you find any bugs, please e-mail:", {}},
      {1800, kFaultReportAddress, MailtoTarget(kFaultReportAddress)},
      {2160, "Special Thanks to:", {}},
      {2400, kCreditedSiteLine, CreditedSiteAddress()},
      {2700, kSecondThanksLine, {}},
      {3120, "Visit " + maker + " on the web:", {}},
      {3360, kHomepage, HomepageAddress()},
      {3720, kFreeLine, {}, true},
  };

  int widest = 0;
  for (const Line& line : lines) {
    const QString text = QString::fromStdString(line.text);
    auto* label = new QLabel(this);
    if (line.link.empty()) {
      label->setText(text);
      label->setTextFormat(Qt::PlainText);
    } else {
      // Blue and underlined, with the hand cursor over it.
      label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%2</a>")
                         .arg(QString::fromStdString(line.link).toHtmlEscaped(), text.toHtmlEscaped()));
      // Both the target and the text are HTML-escaped, so an & or < in them cannot break the link
      // markup.
      label->setTextFormat(Qt::RichText);
      label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      // The lambda holds shell by reference, so shell has to outlive the dialog.
      connect(label, &QLabel::linkActivated, this,
              [&shell](const QString& target) { shell.OpenUrl(target.toStdString()); });
    }
    if (line.bold) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    // Sized to its text first, so width() below is the text's own width.
    label->adjustSize();
    label->move(Px(120), Px(line.y));
    widest = std::max(widest, label->width());
  }

  // 204 x 311 pixels, wider only when the system's font needs the room.
  setObjectName(QStringLiteral("frmAbout"));
  // The labels must exist before this, since the width depends on the widest; the left margin is
  // repeated at the right.
  SetUpFixedDialog(*this, "About", QSize(std::max(204, widest + 2 * Px(120)), 311));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setDefault(true);
  // Reads width() after the size is fixed, so the button is centred in the final width.
  ok->setGeometry((width() - Px(1095)) / 2, Px(4200), Px(1095), Px(375));
  connect(ok, &QPushButton::clicked, this, &QDialog::close);

  // With no primary screen the dialog stays where it was placed.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

}  // namespace keyloft
