#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace keyloft {

// A small bar that shows how strong a password is: a meter that fills and
// changes colour with the strength, and the band ("Weak") beside it. The
// tooltip and the accessible description say the bits and what they mean.
// It shows nothing for an empty password. It takes no focus.
class StrengthBar : public QWidget {
 public:
  explicit StrengthBar(QWidget* parent = nullptr);

  void ShowStrengthOf(const QString& password);
  // The band shown, or empty.
  QString BandShown() const;

 private:
  QProgressBar* meter_;
  QLabel* band_;
};

}  // namespace keyloft
