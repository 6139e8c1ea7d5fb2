/*
 * Seals the shown classic user file in three steps: read record 1 under the lock, derive the new
 * seal without the lock, then write under the lock again. Each locked step first checks that the
 * file is still the one shown.
 */
#include "login/SealNow.h"

#include <chrono>
#include <optional>
#include <utility>

#include "login/HintCheck.h"
#include "login/UserRecord.h"
#include "login/UserSealing.h"
#include "store/database.h"

namespace keyloft {
namespace {

constexpr char kTitle[] = "Seal User File";

}  // namespace

SealOutcome SealShownUser(Database& db, ShownUserFile& user, Services& services, const seal::Argon2Cost& cost) {
  if (user.Seal().Sealed()) return SealOutcome::Sealed;
  WaitCursorScope wait(services.waitCursor);
  try {
    Fields stored;
    if (!user.IfStillShown({}, [&](const os::InstallationLock&) { stored = db.ReadRecord(user.Path(), 1).fields; })) {
      user.SayChangedElsewhere(services.messages, kTitle);
      return SealOutcome::ChangedElsewhere;
    }
    const std::string& password = stored[kPasswordField - 1];
    // This refusal comes before any key derivation, so a revealing hint costs no derivation time
    // and the file stays classic.
    if (HintRevealsPassword(stored[kHintField - 1], password)) {
      services.messages.Show(kHintRevealsPasswordMessage, kTitle);
      return SealOutcome::Refused;
    }
    std::optional<seal::OpenSeal> open;
    services.background.Run(std::chrono::milliseconds(0), [&] { open = seal::NewSeal(password, cost); });
    if (!user.IfStillShown({}, [&](const os::InstallationLock& lock) { SealUserFile(lock, db, user.Path(), *open); })) {
      user.SayChangedElsewhere(services.messages, kTitle);
      return SealOutcome::ChangedElsewhere;
    }
    // The window's seal changes only after the sealed file is written, and it takes the password
    // read from record 1.
    user.SetSeal(seal::AccountSeal(std::move(*open), password));
  } catch (const std::exception& e) {
    services.messages.ShowFailure("The user file could not be sealed: ", e, kTitle);
    return SealOutcome::Refused;
  }
  services.messages.Show(kSealedMessage, kTitle);
  return SealOutcome::Sealed;
}

}  // namespace keyloft
