#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace keyloft {

// Checks that every text (a field's label and its text) can be stored in a
// user file. For the first that cannot, gives a message that names the field
// and the character; the caller shows it, writes nothing and keeps what was
// typed.
std::optional<std::string> UnstorableField(std::initializer_list<std::pair<const char*, std::string_view>> fields);

}  // namespace keyloft
