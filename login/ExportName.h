#pragma once

#include <string>
#include <string_view>

namespace keyloft {

// The file name an export proposes for a user: the user's name, with every
// character that cannot stand in a file name on Windows or Linux (/ \ : * ?
// " < > | and control codes) replaced by "_". A name that the file dialog
// would take for a folder ("." or "..") or Windows for a device ("CON",
// "LPT1", ...) gets its dots replaced or a "_" added.
std::string ProposedExportName(std::string_view userName);

}  // namespace keyloft
