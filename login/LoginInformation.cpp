/*
 * Backs the login-information dialog on the user file that the account window shows. Read fills
 * the dialog, and Save rewrites record 1. SealFile and WriteClassicFile switch the file between
 * sealed and classic. Every file access runs inside IfStillShown, and a false result writes
 * nothing and shows the changed-elsewhere message. SealFile compares against storedPassword_,
 * which only Read and WriteClassicFile set, so Read must come first.
 */
#include "login/LoginInformation.h"

#include <chrono>

#include "login/HintCheck.h"
#include "login/NewUser.h"
#include "login/UserRecord.h"
#include "login/UserSealing.h"
#include "store/StorableFields.h"
#include "store/database.h"

namespace keyloft {
namespace {

constexpr char kTitle[] = "Edit User Information";

}  // namespace

// cost_ is a member value, so the caller's cost is copied here.
LoginInformation::LoginInformation(Database& db, ShownUserFile& user, Services& services, const seal::Argon2Cost& cost)
    : db_(db), user_(user), services_(services), cost_(cost) {}

std::optional<LoginData> LoginInformation::Read() {
  WaitCursorScope wait(services_.waitCursor);
  LoginData data;
  try {
    const bool shown = user_.IfStillShown({}, [&](const os::InstallationLock&) {
      const Record& user = db_.ReadRecord(user_.Path(), 1);
      // A sealed record reads with an empty password whatever its password field holds, so the
      // dialog shows none.
      data = {user.Field(kUserNameField), Sealed() ? "" : user.Field(kPasswordField), user.Field(kHintField)};
    });
    if (!shown) {
      user_.SayChangedElsewhere(services_.messages, kTitle);
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The login information cannot be read: ", e, kTitle);
    return std::nullopt;
  }
  storedPassword_ = data.password;
  return data;
}

LoginInfoOutcome LoginInformation::Save(const std::string& userName, const std::string& password,
                                        const std::string& hint) {
  const bool sealed = Sealed();
  const std::string newPassword(TrimSpaces(password));
  // Only a classic user must type a password; for a sealed user a blank one means keeping the
  // current password.
  if (TrimSpaces(userName).empty() || (!sealed && newPassword.empty())) {
    services_.messages.Show(kBlankFieldMessage, "Keyloft");
    return LoginInfoOutcome::BlankField;
  }
  if (const auto problem = UnstorableField({{"User Name", userName}, {"Password", password}, {"Hint", hint}})) {
    services_.messages.Show(*problem, kTitle);
    return LoginInfoOutcome::Refused;
  }
  if (HintRevealsPassword(hint, password)) {
    services_.messages.Show(kHintRevealsPasswordMessage, kTitle);
    return LoginInfoOutcome::Refused;
  }
  WaitCursorScope wait(services_.waitCursor);
  try {
    // A sealed user record keeps the header, or takes the one of the new
    // password.
    std::optional<seal::SealHeader> header;
    // Blank password on a sealed file: the header of the seal now open is written back as it is,
    // so the accounts still open with the old password.
    if (sealed && newPassword.empty()) header = user_.Seal().Open().header;
    if (sealed && !newPassword.empty()) {
      // The rewrap is a key derivation, so it runs as background work before the lock is taken,
      // not inside IfStillShown.
      services_.background.Run(std::chrono::milliseconds(0),
                               [&] { header = seal::Rewrap(user_.Seal().Open(), newPassword, cost_); });
    }
    // With no header (a classic file) the plain fields go into record 1, password included; with
    // one, the sealed writer stores the name, hint and header.
    if (!user_.IfStillShown({}, [&](const os::InstallationLock& lock) {
          if (header)
            WriteSealedUserRecord(lock, db_, user_.Path(), userName, hint, *header);
          else
            db_.WriteRecord(lock, UserRecordFields(userName, password, hint), user_.Path(), 1);
        })) {
      user_.SayChangedElsewhere(services_.messages, kTitle);
      return LoginInfoOutcome::ChangedElsewhere;
    }
    // The window's seal changes only after the file was written, so on ChangedElsewhere or an
    // exception both keep the old password.
    if (sealed && !newPassword.empty())
      user_.SetSeal(seal::AccountSeal(Rewrapped(user_.Seal().Open(), *header), newPassword));
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The login information could not be saved: ", e, kTitle);
    return LoginInfoOutcome::Refused;
  }
  return LoginInfoOutcome::Saved;
}

SealOutcome LoginInformation::SealFile(const std::string& typedPassword) {
  // Both sides are trimmed: a stored "abc" and a typed " abc " match and sealing goes on, while a
  // typed "abd" is refused.
  if (TrimSpaces(typedPassword) != TrimSpaces(storedPassword_)) {
    services_.messages.Show(kUnsavedPasswordMessage, kTitle);
    return SealOutcome::Refused;
  }
  return SealShownUser(db_, user_, services_, cost_);
}

LoginInfoOutcome LoginInformation::WriteClassicFile(const std::string& password) {
  if (TrimSpaces(password).empty()) {
    services_.messages.Show(kClassicNeedsPasswordMessage, kTitle);
    return LoginInfoOutcome::BlankField;
  }
  if (const auto problem = UnstorableField({{"Password", password}})) {
    services_.messages.Show(*problem, kTitle);
    return LoginInfoOutcome::Refused;
  }
  if (services_.messages.Show(kWriteClassicQuestion, kTitle, MessageBox::Buttons::YesNo) != MessageBox::Answer::Yes)
    return LoginInfoOutcome::Refused;
  WaitCursorScope wait(services_.waitCursor);
  bool hintReveals = false;
  try {
    if (!user_.IfStillShown({}, [&](const os::InstallationLock& lock) {
          // The hint comes from the file under the lock, not from the dialog. A revealing hint
          // stops the write, and its message is shown only after the lock is released.
          hintReveals = HintRevealsPassword(db_.ReadRecord(user_.Path(), 1).Field(kHintField), password);
          if (!hintReveals) WriteClassic(lock, db_, user_.Path(), user_.Seal(), password);
        })) {
      user_.SayChangedElsewhere(services_.messages, kTitle);
      return LoginInfoOutcome::ChangedElsewhere;
    }
  } catch (const std::exception& e) {
    services_.messages.ShowFailure("The user file could not be written classic: ", e, kTitle);
    return LoginInfoOutcome::Refused;
  }
  if (hintReveals) {
    services_.messages.Show(kHintRevealsPasswordMessage, kTitle);
    return LoginInfoOutcome::Refused;
  }
  // An empty AccountSeal is the classic one, matching what was just written, and the trimmed
  // password becomes what a later SealFile compares with.
  user_.SetSeal({});
  storedPassword_ = TrimSpaces(password);
  return LoginInfoOutcome::Saved;
}

}  // namespace keyloft
