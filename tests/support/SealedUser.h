#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/seal/AccountSeal.h"
#include "store/seal/UserSeal.h"
#include "tests/support/CheapSeal.h"
#include "tests/support/Locked.h"

namespace keyloft::test {

// Writes a new sealed user file as a new user would get it, at the cheap
// cost: the user record for `name`, `password` (trimmed) and `hint`, then `accounts`
// sealed in order. Gives the seal, open.
inline seal::AccountSeal WriteSealedUser(Database& db, const std::filesystem::path& file, const std::string& name,
                                         const std::string& password, const std::string& hint = "",
                                         const std::vector<Fields>& accounts = {}) {
  seal::OpenSeal open = seal::NewSeal(TrimSpaces(password), kCheapSeal);
  db.WriteRecord(Locked(db), seal::SealedUserRecord(hint, name, open.header), file, 0);
  seal::AccountSeal sealed(std::move(open), password);
  std::int32_t r = 2;
  for (const Fields& account : accounts) db.WriteRecord(Locked(db), sealed.Stored(account), file, r++);
  return sealed;
}

}  // namespace keyloft::test
