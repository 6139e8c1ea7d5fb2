#pragma once

#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/seal/UserSeal.h"

namespace keyloft {

class Database;

// What sealing the shown user file came to. Refused: a message has been
// shown and nothing was written. ChangedElsewhere: the user has been told.
enum class SealOutcome { Sealed, Refused, ChangedElsewhere };

// Seals the classic user file that the account window shows with the
// password its record 1 holds, for "Seal now" and the Login Information
// dialog. The key derivation runs as background work, so the window keeps
// repainting; the file is then written on the calling thread under the lock,
// while it is still the one shown, and `user` keeps its accounts under the
// new seal. A hint that contains the password is refused, as are accounts
// too long for a sealed record (named in the message). On success a message
// says that the accounts now open only with the password. A file that is
// sealed already gives Sealed at once.
SealOutcome SealShownUser(Database& db, ShownUserFile& user, Services& services,
                          const seal::Argon2Cost& cost = seal::kDefaultCost);

inline constexpr char kSealedMessage[] =
    "Your user file is sealed: your accounts open only with your password. Nobody can open them for you if you forget "
    "it, so keep it safe.";

}  // namespace keyloft
