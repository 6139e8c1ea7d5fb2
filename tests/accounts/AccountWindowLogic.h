#pragma once

#include <cstdint>
#include <filesystem>

#include "accounts/AccountCommands.h"
#include "accounts/AccountLoad.h"
#include "accounts/AccountSaves.h"
#include "login/LoginInformation.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"

namespace keyloft::test {

// What an account window holds, without the window: logged in to a user file
// as it is now, with a store and a desktop of its own, as in a process of its
// own. `toldToLeave` counts the times it was told to go back to the login
// window.
struct AccountWindowLogic {
  AccountWindowLogic(const std::filesystem::path& appFolder, std::int32_t userNumber)
      : db(appFolder), user(db.UserFile(userNumber), UserIdentity::Read(db.UserFile(userNumber))) {
    loaded = LoadAccounts(db, user, list, fakes.services);
    user.WhenChangedElsewhere([this] { ++toldToLeave; });
  }

  Database db;
  FakeServices fakes;
  ShownUserFile user;
  AccountList list;
  SecretClipboard clipboard{fakes.clipboard};
  AccountSaves saves{db, user, list, fakes.services};
  AccountCommands commands{db, user, list, fakes.services, clipboard};
  LoginInformation loginInformation{db, user, fakes.services};
  bool loaded = false;
  int toldToLeave = 0;
};

}  // namespace keyloft::test
