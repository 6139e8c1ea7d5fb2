#pragma once

#include <cstdint>

#include "accounts/AccountList.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// The number of records the load counts in a file of `bytes`: the length over
// 3800, rounded to the nearest whole number, a half to the even neighbour.
std::int32_t RoundedRecordCount(std::int64_t bytes);

// Reads the account records (2 and on) of the shown user file in one pass
// under the installation lock, each field trimmed, and fills the empty list.
// With at least one row, SelectedRow becomes 1 and the row commands are
// enabled. A trailing partial record that the rounding counts is left out
// with a message. Returns false, after a message, when the accounts could not
// be read or the file no longer holds the user who logged in: the list then
// does not match the file and must not be used to change it.
bool LoadAccounts(Database& db, ShownUserFile& user, AccountList& list, Services& services);

}  // namespace keyloft
