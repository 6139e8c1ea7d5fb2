/*
 * Tests the Login Information dialog, frmEditUser, against a real user file in a temporary app
 * folder, with message boxes and background work scripted through fake services. The fixture
 * writes user 0 and one account and shows a plain widget as the account window. Each test builds a
 * ShownUserFile, classic or sealed, before Open makes the dialog over it. Tests then type into the
 * boxes by object name, click Seal or OK, and compare the file's bytes, its seal header and the
 * in-memory seal with what they were before. The dialog is reached only through the dialog_ guard,
 * which goes null once the dialog deletes itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "login/HintCheck.h"
#include "login/UserSealing.h"
#include "login/ui/frmEditUser.h"
#include "platform/qt/OwnedDialog.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Widgets.h"

namespace keyloft {
namespace {

using test::Find;
using test::ReadBytes;

// The Argon2 cost handed to every seal made here, both by the dialog and by SealFirst.
constexpr seal::Argon2Cost kCheap{1, 64, 1};
constexpr char kSealedState[] = "Sealed: your accounts open only with your password.";
constexpr char kClassicState[] = "Not sealed: anyone who copies your user file can read your accounts.";

// The one account, read back as record 2 of the file, which sealing and writing classic must give
// back unchanged.
const Fields kAccount = {"Bank", "ann.b", "b4nk", "bank.example", "ann@example.org", "PIN elsewhere"};

// The Login Information dialog over an account window of user 0, "ann",
// password "secret", with one account.
class EditUserDialog : public testing::Test {
 protected:
  // Writes the user's fields and then the account; the account window is shown so that the dialog
  // has a visible owner to disable.
  EditUserDialog() : db_(app_.path()), path_(db_.UserFile(0)) {
    db_.WriteRecord(test::Locked(db_), {"my hint", "ann", "secret", "", "", ""}, path_, 0);
    db_.WriteRecord(test::Locked(db_), kAccount, path_, 2);
    accountWindow_.show();
  }

  // Seals the file as another session did before this window read it.
  seal::OpenSeal SealFirst() { return SealUserFile(test::Locked(db_), db_, path_, kCheap); }

  // Create can refuse and return nullptr, which fails the test and leaves nothing shown.
  frmEditUser* Open(ShownUserFile& user) {
    dialog_ = frmEditUser::Create(db_, fakes_.services, user, kCheap);
    EXPECT_NE(dialog_, nullptr);
    if (dialog_) ShowOverDisabledOwner(dialog_, &accountWindow_);
    return dialog_;
  }
  QLineEdit* Box(const char* name) { return Find<QLineEdit>(dialog_, name); }
  std::string State() { return Find<QLabel>(dialog_, "lblSealState")->text().toStdString(); }
  QPushButton* SealButton() { return Find<QPushButton>(dialog_, "cmdSeal"); }
  // OK may close the dialog with a deferred delete; flushing it lets dialog_ show whether the
  // dialog is gone.
  void Ok() {
    Find<QPushButton>(dialog_, "cmdOK")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Everything past the first record, that is the account, which edits of the user's details must
  // leave byte for byte.
  std::string AccountBytes() { return ReadBytes(path_).substr(kRecordSize); }
  std::string LastMessage() const { return fakes_.messages.shown.back().text; }
  // The seal header held in the user record's fields, compared before and after an edit.
  std::optional<seal::SealHeader> StoredHeader() { return seal::ReadSealHeader(db_.ReadRecord(path_, 1).fields); }

  // A dialog still open at the end is deleted here, before the widget it was shown over, because
  // the destructor body runs before members are destroyed.
  ~EditUserDialog() override { delete dialog_.data(); }

  test::AppFolder app_;
  Database db_;
  std::filesystem::path path_;
  test::FakeServices fakes_;
  QWidget accountWindow_;
  // Guarded, so it reads null after the dialog deletes itself.
  QPointer<frmEditUser> dialog_;
};

// A classic user sees the password, the state and "Seal", which seals with
// the stored password only; the dialog then shows the sealed state, and OK
// with the password box left empty keeps the password.
TEST_F(EditUserDialog, SealTurnsAClassicUserSealedWithTheStoredPassword) {
  // No seal is given, so the user is classic.
  ShownUserFile user(path_, UserIdentity::Read(path_));
  Open(user);
  EXPECT_EQ(Box("Text2")->text(), "secret");
  EXPECT_EQ(Box("Text2")->placeholderText(), "");
  EXPECT_EQ(State(), kClassicState);
  EXPECT_EQ(SealButton()->text(), "Seal");
  EXPECT_NE(Find<QLabel>(dialog_, "lblHintNote")->text().indexOf("never put the password"), -1);

  const std::string classic = ReadBytes(path_);
  // A changed password that is not saved yet may not be used for sealing; the file stays as it
  // was.
  Box("Text2")->setText("a new one");
  SealButton()->click();
  EXPECT_EQ(LastMessage(), kUnsavedPasswordMessage);
  EXPECT_TRUE(ReadBytes(path_) == classic);

  Box("Text2")->setText("secret");
  SealButton()->click();
  EXPECT_EQ(LastMessage(), kSealedMessage);
  const auto header = StoredHeader();
  ASSERT_TRUE(header);
  EXPECT_TRUE(seal::Unseal(*header, "secret"));
  ASSERT_TRUE(user.Seal().Sealed());
  EXPECT_EQ(user.Seal().Opened(db_.ReadRecord(path_, 2).fields, 2), kAccount);
  // Sealing recorded exactly one pause with the background service.
  EXPECT_EQ(fakes_.background.pauses.size(), 1u);
  EXPECT_EQ(State(), kSealedState);
  EXPECT_EQ(SealButton()->text(), "Write Classic...");
  // Once the user is sealed the password is no longer shown, and an empty box means keep it.
  EXPECT_EQ(Box("Text2")->text(), "");
  EXPECT_EQ(Box("Text2")->placeholderText(), "Unchanged");

  const std::string accounts = AccountBytes();
  Box("Text1")->setText("anna");
  // Renaming with the password box empty keeps the same seal header and leaves the account bytes
  // alone.
  Ok();
  EXPECT_TRUE(dialog_.isNull());
  EXPECT_EQ(db_.ReadRecord(path_, 1).Field(2), "anna");
  EXPECT_EQ(StoredHeader(), header);
  EXPECT_TRUE(AccountBytes() == accounts);
}

// A sealed user's password box starts empty; a typed password wraps the
// seal anew, unless the hint contains it, and the accounts stay as they are.
TEST_F(EditUserDialog, ANewPasswordOfASealedUserRewrapsTheSeal) {
  // The file is sealed on disk before it is read, and the in-memory seal is opened with "secret".
  ShownUserFile user(path_, UserIdentity::Read(path_), seal::AccountSeal(SealFirst(), "secret"));
  Open(user);
  EXPECT_EQ(Box("Text1")->text(), "ann");
  EXPECT_EQ(Box("Text2")->text(), "");
  EXPECT_EQ(Box("Text2")->placeholderText(), "Unchanged");
  EXPECT_EQ(Box("Text3")->text(), "my hint");
  EXPECT_EQ(State(), kSealedState);
  EXPECT_EQ(SealButton()->text(), "Write Classic...");

  const std::string before = ReadBytes(path_);
  Box("Text2")->setText("Battery Staple");
  // The hint holds the password in another letter case, which still counts as giving it away: OK
  // is refused and the dialog stays open.
  Box("Text3")->setText("battery staple, twice");
  Ok();
  EXPECT_EQ(LastMessage(), kHintRevealsPasswordMessage);
  EXPECT_TRUE(ReadBytes(path_) == before);
  ASSERT_FALSE(dialog_.isNull());

  Box("Text3")->setText("what powers the horse");
  Ok();
  EXPECT_TRUE(dialog_.isNull());
  const auto header = StoredHeader();
  ASSERT_TRUE(header);
  // Only the new password opens the seal now; the account bytes stay the same, and the in-memory
  // seal follows the new header.
  EXPECT_FALSE(seal::Unseal(*header, "secret"));
  EXPECT_TRUE(seal::Unseal(*header, "Battery Staple"));
  EXPECT_EQ(db_.ReadRecord(path_, 1).Field(1), "what powers the horse");
  EXPECT_TRUE(ReadBytes(path_).substr(kRecordSize) == before.substr(kRecordSize));
  EXPECT_EQ(user.Seal().Open().header, *header);
  EXPECT_EQ(user.Seal().Opened(db_.ReadRecord(path_, 2).fields, 2), kAccount);
  EXPECT_TRUE(user.Seal().IsLoginPassword("Battery Staple"));
  EXPECT_FALSE(user.Seal().IsLoginPassword("secret"));
}

// "Write Classic..." needs a password and a Yes to the warning; then the
// file is classic with that password, and the dialog can seal it again.
TEST_F(EditUserDialog, WriteClassicNeedsAPasswordAndAYes) {
  ShownUserFile user(path_, UserIdentity::Read(path_), seal::AccountSeal(SealFirst(), "secret"));
  Open(user);
  const std::string sealed = ReadBytes(path_);
  // With the password box empty there is no password to write in the clear.
  SealButton()->click();
  EXPECT_EQ(LastMessage(), kClassicNeedsPasswordMessage);

  Box("Text2")->setText("plain pw");
  // The No answers the warning, so the file and the seal are untouched.
  fakes_.messages.answers = {MessageBox::Answer::No};
  SealButton()->click();
  EXPECT_EQ(LastMessage(), kWriteClassicQuestion);
  EXPECT_EQ(fakes_.messages.shown.back().buttons, MessageBox::Buttons::YesNo);
  EXPECT_TRUE(ReadBytes(path_) == sealed);
  EXPECT_TRUE(user.Seal().Sealed());

  fakes_.messages.answers = {MessageBox::Answer::Yes};
  SealButton()->click();
  // Yes writes the password into the user record and writes the account back as plain fields.
  EXPECT_EQ(db_.ReadRecord(path_, 1).fields, (Fields{"my hint", "ann", "plain pw", "", "", ""}));
  EXPECT_EQ(db_.ReadRecord(path_, 2).fields, kAccount);
  EXPECT_FALSE(user.Seal().Sealed());
  EXPECT_EQ(State(), kClassicState);
  EXPECT_EQ(SealButton()->text(), "Seal");
  EXPECT_EQ(Box("Text2")->text(), "plain pw");
  EXPECT_EQ(Box("Text2")->placeholderText(), "");

  // The box still holds "plain pw", so sealing again uses it.
  SealButton()->click();
  const auto header = StoredHeader();
  ASSERT_TRUE(header);
  EXPECT_TRUE(seal::Unseal(*header, "plain pw"));
  EXPECT_EQ(State(), kSealedState);
}

// A classic user's hint that contains the password is refused; so is
// writing classic with a password that the stored hint contains.
TEST_F(EditUserDialog, AHintThatGivesThePasswordAwayIsRefused) {
  {
    ShownUserFile user(path_, UserIdentity::Read(path_));
    Open(user);
    const std::string before = ReadBytes(path_);
    // "secret" appears inside "It is SECRET", whatever the letter case.
    Box("Text3")->setText("It is SECRET");
    Ok();
    EXPECT_EQ(LastMessage(), kHintRevealsPasswordMessage);
    EXPECT_TRUE(ReadBytes(path_) == before);
    delete dialog_.data();
  }
  ShownUserFile user(path_, UserIdentity::Read(path_), seal::AccountSeal(SealFirst(), "secret"));
  Open(user);
  const std::string sealed = ReadBytes(path_);
  // The stored hint "my hint" contains this password; a Yes is ready, so the refusal cannot come
  // from the warning's answer.
  Box("Text2")->setText("My Hint");
  fakes_.messages.answers = {MessageBox::Answer::Yes};
  SealButton()->click();
  EXPECT_EQ(LastMessage(), kHintRevealsPasswordMessage);
  EXPECT_TRUE(ReadBytes(path_) == sealed);
  EXPECT_TRUE(user.Seal().Sealed());
  EXPECT_EQ(State(), kSealedState);
}

}  // namespace
}  // namespace keyloft
