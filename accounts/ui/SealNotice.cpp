/*
 * Builds the warning strip for an unsealed user file: a wrapped message beside "Seal now" and
 * "What does this mean?", each button running the function it was given.
 */
#include "accounts/ui/SealNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace keyloft {

SealNotice::SealNotice(QWidget* parent, std::function<void()> sealNow, std::function<void()> explain) : QFrame(parent) {
  setObjectName(QStringLiteral("sealNotice"));
  setFrameShape(QFrame::StyledPanel);
  // The colours of a warning that asks for a choice, not of an error.
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
  colours.setColor(QPalette::WindowText, QColor(0x3B, 0x2F, 0x00));
  setPalette(colours);

  auto* text =
      new QLabel(QStringLiteral("Your accounts are not sealed: anyone who copies your user file can read them."), this);
  text->setObjectName(QStringLiteral("lblSealNotice"));
  text->setWordWrap(true);
  auto* seal = new QPushButton(QStringLiteral("Seal now"), this);
  seal->setObjectName(QStringLiteral("cmdSealNow"));
  auto* why = new QPushButton(QStringLiteral("What does this mean?"), this);
  why->setObjectName(QStringLiteral("cmdSealExplain"));
  // With this as the context object, both connections end when the strip is destroyed.
  connect(seal, &QPushButton::clicked, this, std::move(sealNow));
  connect(why, &QPushButton::clicked, this, std::move(explain));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 4, 4);
  // Stretch 1 gives the text all spare width, so it wraps while the buttons keep their size.
  layout->addWidget(text, 1);
  layout->addWidget(seal);
  layout->addWidget(why);
}

}  // namespace keyloft
