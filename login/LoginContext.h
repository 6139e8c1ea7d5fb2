#pragma once

#include "login/UserList.h"
#include "login/UserTable.h"
#include "platform/Services.h"

namespace keyloft {

class Database;

// What the login window's operations share: the store, the desktop, the
// UserTable and the user list.
struct LoginContext {
  Database& db;
  Services& services;
  UserTable table;
  UserList list;
};

}  // namespace keyloft
