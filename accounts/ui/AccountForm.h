#pragma once

#include <QWidget>

#include "accounts/AccountRow.h"

class QLineEdit;
class QPlainTextEdit;

namespace keyloft {

// The six boxes that the new-account and edit-account dialogs share, with
// their labels and length limits. The password box is masked; the eye at
// its right end reveals the password while it is on (Ctrl+H), and the die
// beside it opens the password generator (Ctrl+G), whose "Use" fills the box.
// A strength bar under the box shows how hard the password is to guess.
class AccountForm : public QWidget {
 public:
  explicit AccountForm(QWidget* parent = nullptr);

  // The texts as typed; line breaks in the notes as "\r\n", as stored.
  AccountRow Typed() const;
  void Fill(const AccountRow& row);
  QLineEdit* TitleBox() const { return lineBoxes_[0]; }

 private:
  // Keeps the notes within their field: a line break is stored as two
  // characters, so it counts as two.
  void LimitNotes(int position, int charsAdded);

  std::array<QLineEdit*, kColumnCount - 1> lineBoxes_{};
  QPlainTextEdit* notesBox_ = nullptr;
};

}  // namespace keyloft
