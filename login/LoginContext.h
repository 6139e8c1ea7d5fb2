#pragma once

#include "login/UserList.h"
#include "login/UserTable.h"
#include "login/WrongPasswordDelay.h"
#include "platform/Services.h"
#include "store/seal/KeyDerivation.h"
#include "store/seal/UserSeal.h"

namespace keyloft {

class Database;

// What the login window's operations share: the store, the desktop, the
// process's count of wrong passwords, the UserTable, the user list, and what
// the seal of a new user costs.
struct LoginContext {
  Database& db;
  Services& services;
  WrongPasswordDelay& wrongPasswords;
  UserTable table{};
  UserList list{};
  seal::Argon2Cost sealCost = seal::kDefaultCost;
};

}  // namespace keyloft
