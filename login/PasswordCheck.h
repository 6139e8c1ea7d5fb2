#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/RecordTexts.h"
#include "store/seal/AccountSeal.h"

namespace keyloft {

// Checks a typed password against a user record (record 1 of a user file),
// both trimmed of blanks. A classic record holds the password, which must be
// the same text; a sealed one holds none, and the password must open its
// wrapped data key, which costs one key derivation: callers run this through
// BackgroundWork. The seal the user's accounts are kept under when the
// password is right (classic, or the open seal); nothing when it is wrong.
std::optional<seal::AccountSeal> CheckPassword(const Fields& userRecord, const std::string& password);

// Whether `password` is the user's login password, both trimmed: for a
// classic user the one record 1 (`userRecord`) holds; for a sealed user the
// one `seal` was opened with, known by its digest, and `userRecord` is not
// looked at.
bool IsLoginPassword(const Fields& userRecord, const seal::AccountSeal& seal, std::string_view password);

}  // namespace keyloft
