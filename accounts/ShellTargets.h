#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keyloft {

// What "Visit Website..." hands to the system for a stored website: an http or
// https address as stored, or a text without a scheme (a host name, perhaps
// with a port and a path) with "https://" in front. Anything else (a local
// path, a program, another scheme, blanks inside) gives nothing, so a stored
// field can never make the program run or open a local file.
std::optional<std::string> WebsiteTarget(std::string_view website);

// "mailto:" followed by the address, percent-encoded so that it cannot add
// header fields, parameters or further recipients to the message.
std::string MailtoTarget(std::string_view address);

}  // namespace keyloft
