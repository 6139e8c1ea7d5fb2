/*
 * Builds the new-user dialog from four labelled boxes and passes their texts to CreateUser when OK
 * is pressed. The dialog closes only when CreateUser returns true. The boxes are kept in txtNew_
 * in the order user name, password, confirmation, hint, which both the reveal action and the OK
 * handler index by position.
 */
#include "login/ui/frmNewuser.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "login/NewUser.h"
#include "login/UserRecord.h"
#include "login/ui/UserDialogLayout.h"
#include "platform/qt/LengthNote.h"
#include "platform/qt/RevealAction.h"

namespace keyloft {

frmNewuser::frmNewuser(LoginContext& context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      context_(context) {
  setObjectName(QStringLiteral("frmNewuser"));
  setWindowTitle(QStringLiteral("New User"));

  auto* instructions = new QLabel(QStringLiteral("Fill out the following blanks to create a new user."), this);
  instructions->setObjectName(QStringLiteral("Label2"));
  // Each password box has a row below it for its length note.
  auto* grid = new QGridLayout;
  // The two arrays run in parallel: index i gives both the caption of box i and the field whose
  // limit caps it. The password and its confirmation share kPasswordField.
  const char* captions[] = {"User Name:", "Password:", "Confirm:", "Hint:"};
  const int fields[] = {kUserNameField, kPasswordField, kPasswordField, kHintField};
  // The row count runs apart from i because each password box adds a row for its length note. The
  // boxes land in rows 0, 1, 3 and 5, the notes in rows 2 and 4, and the seal note in row 6.
  int row = 0;
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(QLatin1String(captions[i]), this);
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtNew%1").arg(i));
    box->setMaxLength(fields[i] == kPasswordField ? kMaxUserPasswordLength : FieldWidth(fields[i]));
    box->setMinimumWidth(220);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row++, 1);
    if (fields[i] == kPasswordField) grid->addWidget(MakeLengthNote(box, this), row++, 1);
    txtNew_[static_cast<std::size_t>(i)] = box;
  }
  // One eye shows the password and its confirmation, so that blanks around
  // either can be seen.
  AddRevealAction({txtNew_[1], txtNew_[2]}, QStringLiteral("Show the password and its confirmation"));
  // What the user is about to rely on: the seal, and the hint left readable.
  auto* sealNote = new QLabel(QStringLiteral("The new user is sealed: only this password opens its accounts, and "
                                             "nobody can recover a forgotten one. The hint stays readable to anyone "
                                             "with the user file, so keep the password out of it."),
                              this);
  sealNote->setObjectName(QStringLiteral("sealNote"));
  sealNote->setWordWrap(true);
  grid->addWidget(sealNote, row, 1);
  auto* cmdOK = LayOutUserDialog(*this, instructions, grid);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    auto text = [this](int i) { return txtNew_[static_cast<std::size_t>(i)]->text().toStdString(); };
    // The texts go to CreateUser by position: user name, password, confirmation, hint. When it
    // returns false, the dialog stays open with what was typed.
    if (CreateUser(context_, text(0), text(1), text(2), text(3))) close();
  });
}

}  // namespace keyloft
