#pragma once

#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include "accounts/AccountList.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// The number of records the load counts in a file of `bytes`: the length over
// 3800, rounded to the nearest whole number, a half to the even neighbour.
std::int32_t RoundedRecordCount(std::int64_t bytes);

// Reads the account records (2 and on) of a user file, all in one pass under
// the installation lock, each field trimmed, on a thread of its own, so that
// the account window can be built while they are read; the thread that
// finishes the load then helps with the rest of the read. Until Finish has
// returned, the store and the shown user file are the load's alone.
class AccountLoad {
 public:
  AccountLoad(Database& db, ShownUserFile& user);
  AccountLoad(const AccountLoad&) = delete;
  AccountLoad& operator=(const AccountLoad&) = delete;
  ~AccountLoad();

  // Waits for the read, then fills the empty list. With at least one row,
  // SelectedRow becomes 1 and the row commands are enabled. A trailing
  // partial record that the rounding counts is left out with a message.
  // Returns false, after a message, when the accounts could not be read or
  // the file no longer holds the user who logged in: the list then does not
  // match the file and must not be used to change it.
  bool Finish(AccountList& list, Services& services);

 private:
  void Read(Database& db);

  ShownUserFile& user_;
  std::vector<AccountRow> rows_;
  std::int64_t bytes_ = 0;
  bool shown_ = false;
  std::exception_ptr failure_;
  ChunkHelper helper_;
  std::thread reader_;  // last: it starts once everything it fills exists
};

// Loads the accounts at once: an AccountLoad finished straight away.
bool LoadAccounts(Database& db, ShownUserFile& user, AccountList& list, Services& services);

}  // namespace keyloft
