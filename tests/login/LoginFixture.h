#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "login/Login.h"
#include "login/LoginContext.h"
#include "platform/OsFile.h"
#include "store/database.h"
#include "tests/fakes/FakeRegistry.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/CheapSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/StoreReads.h"

namespace keyloft::test {

// A temporary app folder with a store, scripted desktop services, a registry
// in memory and the login window's state.
class LoginFixture : public testing::Test {
 protected:
  LoginFixture() : db_(app_.path()), context_{db_, fakes_.services, wrongPasswords_, {}, {}, kCheapSeal} {}

  // The start-up, registering with the registry in memory.
  bool StartUp(LoginContext& context) { return keyloft::StartUp(context, registry_); }

  // Writes user files 0, 1, ... with these names; password "pw <name>", hint "hint <name>".
  void MakeUsers(const std::vector<std::string>& names) {
    std::filesystem::create_directories(db_.DbFolder());
    for (const auto& name : names)
      db_.WriteRecord(test::Locked(db_), {"hint " + name, name, "pw " + name, "", "", ""}, db_.UserFile(NextNumber()),
                      0);
  }

  std::int32_t NextNumber() const {
    std::int32_t n = 0;
    while (std::filesystem::exists(db_.UserFile(n))) ++n;
    return n;
  }

  // The names in the `db` folder but the installation lock's, sorted.
  std::vector<std::string> DbFiles() const { return DbFileNames(db_); }

  std::vector<std::string> Entries() const { return context_.list.entries(); }
  const std::string& LastMessage() const { return fakes_.messages.shown.back().text; }
  const std::string& LastTitle() const { return fakes_.messages.shown.back().title; }

  AppFolder app_;
  Database db_;
  FakeServices fakes_;
  FakeRegistry registry_;
  WrongPasswordDelay wrongPasswords_;
  LoginContext context_;
};

}  // namespace keyloft::test
