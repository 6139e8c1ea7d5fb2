#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/InstallationLock.h"
#include "store/seal/AccountSeal.h"
#include "store/seal/UserSeal.h"

namespace keyloft {

class Database;

// Turning a classic user file into a sealed one and back, and changing what
// record 1 of a sealed one holds. Each writes the file anew beside itself
// and puts it in place in one rename, so a crash or a failure leaves it as
// it was: all classic or all sealed, never a mix. Passwords are used with the
// spaces around them trimmed, as the login compares them.

// Seals a classic user file with the password its record 1 holds: record 1
// becomes the sealed user record (hint and name kept, no password), every
// account record its sealed fields. Accounts whose texts together exceed
// what a sealed record holds are a kErrInvalidArgument Error that names them;
// nothing is written then. Costs one key derivation at `cost`.
seal::OpenSeal SealUserFile(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                            const seal::Argon2Cost& cost = seal::kDefaultCost);
// The same with a seal made beforehand, off the window thread, with
// seal::NewSeal of the password record 1 holds.
void SealUserFile(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                  const seal::OpenSeal& open);

// Writes a sealed user file classic again: record 1 holds `password` (not
// blank) beside the hint and name, every account record its opened fields.
// A record that does not open under `seal` stops it with AccountSeal's
// Error; nothing is written then.
void WriteClassic(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                  const seal::AccountSeal& seal, std::string_view password);

// Record 1 of a sealed user with this name and hint and `header`, which
// must belong to the file (the same file identity); the account records stay
// byte for byte as they are. A Login Information save without a new
// password keeps the header; one with a new password passes seal::Rewrap's.
void WriteSealedUserRecord(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                           const std::string& userName, const std::string& hint, const seal::SealHeader& header);

// The data key of `open` under a new header of the same file, after a
// rewrap.
seal::OpenSeal Rewrapped(const seal::OpenSeal& open, const seal::SealHeader& header);

// Wraps the data key of a sealed user anew under `password` with a fresh
// salt at `cost` and rewrites record 1 only, keeping the hint and the name.
// Gives the seal under its new header. Costs one key derivation.
seal::OpenSeal ChangeSealedPassword(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                                    const seal::OpenSeal& open, std::string_view password,
                                    const seal::Argon2Cost& cost = seal::kDefaultCost);

// After a login: when the seal's stored costs fall below `cost` (a seal made
// by an older or a test version), wraps the data key anew at `cost` under the
// password that just opened it, as ChangeSealedPassword does, and gives
// `open` the new header. True when it rewrote record 1.
bool RaiseSealCost(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                   seal::OpenSeal& open, std::string_view password, const seal::Argon2Cost& cost = seal::kDefaultCost);

}  // namespace keyloft
