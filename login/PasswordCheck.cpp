/*
 * Checks a typed password by unsealing with it for a sealed user, and by comparing trimmed texts
 * for a classic one.
 */
#include "login/PasswordCheck.h"

#include "login/UserRecord.h"
#include "store/seal/UserSeal.h"

namespace keyloft {

std::optional<seal::AccountSeal> CheckPassword(const Fields& userRecord, const std::string& password) {
  const std::string_view typed = TrimSpaces(password);
  if (const auto header = seal::ReadSealHeader(userRecord)) {
    // A wrong password fails to unseal and gives nothing.
    auto open = seal::Unseal(*header, typed);
    if (!open) return std::nullopt;
    return seal::AccountSeal(std::move(*open), typed);
  }
  // Field numbers start at 1, the Fields vector at 0.
  if (TrimSpaces(userRecord[kPasswordField - 1]) != typed) return std::nullopt;
  return seal::AccountSeal();
}

bool IsLoginPassword(const Fields& userRecord, const seal::AccountSeal& seal, std::string_view password) {
  if (seal.Sealed()) return seal.IsLoginPassword(password);
  return TrimSpaces(userRecord[kPasswordField - 1]) == TrimSpaces(password);
}

}  // namespace keyloft
