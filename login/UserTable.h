#pragma once

#include <array>
#include <string>

#include "login/UserIdentity.h"

namespace keyloft {

// The system holds at most this many users, numbered 0 to 1000.
inline constexpr int kMaxUsers = 1001;

// The message when a user would be added beyond that; `adding` says how
// ("create", "import").
inline std::string UserLimitMessage(const char* adding) {
  return "Keyloft holds at most " + std::to_string(kMaxUsers) + " users. Delete a user before you " + adding +
         " another one.";
}

// The hint of every user, by user number, as the login window shows it, and
// record 1 as it was read, to know the user by; a user whose file could not
// be read, or was written with another key table, carries the reason
// instead. No password is kept: a login reads the user record when it is
// tried.
class UserTable {
 public:
  struct Slot {
    std::string hint;
    std::string unreadable;  // why the user file could not be read; empty when it was
    UserIdentity identity;
    bool otherKeyTable = false;  // the file is whole but was written with another key table; it is kept
  };

  void Clear() { slots_.fill(Slot{}); }
  void Set(int user, Slot slot) { slots_.at(static_cast<std::size_t>(user)) = std::move(slot); }
  const Slot& at(int user) const { return slots_.at(static_cast<std::size_t>(user)); }

 private:
  std::array<Slot, kMaxUsers> slots_;
};

}  // namespace keyloft
