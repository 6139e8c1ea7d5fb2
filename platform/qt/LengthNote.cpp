/*
 * Builds a hidden limit note and shows it whenever the box's text reaches maxLength; the note is
 * the connection's context, so the link ends with it.
 */
#include "platform/qt/LengthNote.h"

#include <QLabel>
#include <QLineEdit>

namespace keyloft {

QLabel* MakeLengthNote(QLineEdit* box, QWidget* parent) {
  auto* note = new QLabel(QStringLiteral("At most %1 characters.").arg(box->maxLength()), parent);
  note->setObjectName(box->objectName() + QStringLiteral("Limit"));
  note->hide();
  QObject::connect(box, &QLineEdit::textChanged, note,
                   [box, note](const QString& text) { note->setVisible(text.size() >= box->maxLength()); });
  return note;
}

}  // namespace keyloft
