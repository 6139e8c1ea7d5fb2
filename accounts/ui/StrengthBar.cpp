/*
 * Measures a password with MeasureStrength and shows the result as a meter whose fill and colour
 * follow the band, a label naming the band, and a tooltip and accessible description carrying the
 * strength text. The constructor sizes the label once and then shows the empty state, so
 * ShowStrengthOf can be called any number of times afterwards.
 */
#include "accounts/ui/StrengthBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "accounts/PasswordStrength.h"

namespace keyloft {
namespace {

// Red to green, as password strength is commonly shown.
QColor BandColour(StrengthBand band) {
  switch (band) {
    case StrengthBand::Poor: return QColor(0xc0, 0x39, 0x2b);
    case StrengthBand::Weak: return QColor(0xd6, 0x89, 0x10);
    case StrengthBand::Good: return QColor(0x7c, 0xb3, 0x42);
    case StrengthBand::Excellent: return QColor(0x2e, 0x7d, 0x32);
  }
  // Reached only for a value outside the four bands; the default QColor is invalid.
  return {};
}

}  // namespace

StrengthBar::StrengthBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("strengthBar"));
  setAccessibleName(QStringLiteral("Password strength"));
  meter_ = new QProgressBar(this);
  meter_->setObjectName(QStringLiteral("strengthMeter"));
  meter_->setAccessibleName(accessibleName());
  meter_->setRange(0, static_cast<int>(kExcellentBits));
  meter_->setTextVisible(false);
  meter_->setMaximumHeight(8);
  band_ = new QLabel(this);
  band_->setObjectName(QStringLiteral("strengthBand"));
  // As wide as the widest band, so the meter keeps its length.
  int bandWidth = 0;
  for (const auto band : {StrengthBand::Poor, StrengthBand::Weak, StrengthBand::Good, StrengthBand::Excellent})
    bandWidth = std::max(bandWidth, band_->fontMetrics().horizontalAdvance(QString::fromStdString(BandName(band))));
  band_->setFixedWidth(bandWidth);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(meter_, 1, Qt::AlignVCenter);
  layout->addWidget(band_);
  ShowStrengthOf({});
}

void StrengthBar::ShowStrengthOf(const QString& password) {
  QString band;
  QString text = QStringLiteral("No password");
  int value = 0;
  if (!password.isEmpty()) {
    const PasswordStrength strength = MeasureStrength(password.toStdString());
    // Bits are floored and capped at the meter's maximum: 37.8 bits fill 37, and anything above
    // kExcellentBits fills the whole bar.
    value = static_cast<int>(std::min(std::floor(strength.bits), kExcellentBits));
    QPalette palette = meter_->palette();
    palette.setColor(QPalette::Highlight, BandColour(strength.band));
    meter_->setPalette(palette);
    band = QString::fromStdString(BandName(strength.band));
    text = QString::fromStdString(StrengthText(strength));
  }
  meter_->setValue(value);
  band_->setText(band);
  // An empty password leaves the meter at 0 with no band and no tooltip, yet screen readers still
  // hear "No password"; the meter keeps its last colour, unseen at 0.
  setToolTip(password.isEmpty() ? QString() : text);
  setAccessibleDescription(text);
  meter_->setAccessibleDescription(text);
}

QString StrengthBar::BandShown() const { return band_->text(); }

}  // namespace keyloft
