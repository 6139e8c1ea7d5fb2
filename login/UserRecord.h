#pragma once

#include <string>

#include "store/database.h"

namespace keyloft {

// What the fields of a user record (record 1 of a user file) hold; fields 4
// to 6 are empty.
inline constexpr int kHintField = 1;
inline constexpr int kUserNameField = 2;
inline constexpr int kPasswordField = 3;

// The longest password a user can have, in every window that takes one: what
// the record's password field holds.
inline constexpr int kMaxUserPasswordLength = FieldWidth(kPasswordField);

// The fields of a user record with the texts as given.
inline Fields UserRecordFields(const std::string& userName, const std::string& password, const std::string& hint) {
  return {hint, userName, password, "", "", ""};
}

}  // namespace keyloft
