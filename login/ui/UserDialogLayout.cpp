/*
 * Builds the frame that the user dialogs share. It makes OK and Cancel as children of the dialog,
 * stacks the explanation, the caller's fields and a right-aligned button row, and returns OK for
 * the caller to connect.
 */
#include "login/ui/UserDialogLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace keyloft {

QPushButton* LayOutUserDialog(QDialog& dialog, QLabel* explanation, QLayout* fields) {
  auto* cmdOK = new QPushButton(QStringLiteral("OK"), &dialog);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  QObject::connect(cmdCancel, &QPushButton::clicked, &dialog, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(&dialog);
  // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(explanation);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  return cmdOK;
}

}  // namespace keyloft
