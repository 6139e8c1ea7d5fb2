#pragma once

#include <optional>
#include <string_view>

#include "accounts/AccountList.h"
#include "cli/Installation.h"
#include "login/UserIdentity.h"

namespace keyloft::cli {

// A logged-in user's file and its accounts as read, row r being record r + 1,
// as the account window holds them. Changes go through the checks of the
// account window: a write happens only while the file is still the one read.
class UserAccounts {
 public:
  // Reads the accounts of the logged-in user; a Failure when they cannot be
  // read.
  UserAccounts(Installation& installation, ShownUserFile user);

  ShownUserFile& user() { return user_; }
  AccountList& list() { return list_; }
  const AccountList& list() const { return list_; }

  // The row of the account titled `title` (letter case ignored), or the one
  // of record `record` when given, whose title must match too. A Failure with
  // exit status 1 when there is none, and with status 2 when several match
  // and no record was given: it lists them with their record numbers.
  int FindRow(std::string_view title, std::optional<int> record) const;

 private:
  ShownUserFile user_;
  AccountList list_;
};

}  // namespace keyloft::cli
