#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/MessageBox.h"

namespace keyloft {

// Checks that every text can be stored in a user file. For the first that
// cannot, a message names the field and the character, and the result is
// false: the caller writes nothing and keeps what was typed.
bool FieldsCanBeStored(MessageBox& messages, const std::string& title,
                       std::initializer_list<std::pair<const char*, const std::string&>> fields);

}  // namespace keyloft
