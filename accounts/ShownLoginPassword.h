#pragma once

#include <optional>

#include "accounts/PasswordAudit.h"
#include "login/UserIdentity.h"
#include "platform/Services.h"
#include "store/database.h"

namespace keyloft {

// How the account window's password check tells the login password of the
// user it shows. A sealed user's seal knows it by its digest; a classic
// user's is read from record 1 under the lock, once, since the window does
// not keep it. Nothing, after a message, when record 1 cannot be read or the
// file is no longer the one the window shows. The test refers to `user`,
// which must outlive it.
std::optional<LoginPasswordTest> ShownLoginPasswordTest(Database& db, ShownUserFile& user, Services& services);

}  // namespace keyloft
