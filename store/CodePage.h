#pragma once

#include <string>
#include <string_view>

namespace keyloft {

// Text on disk is single-byte Windows-1252 on every platform, so user files
// move between installations. The program's own strings are UTF-8.

// Converts UTF-8 text to Windows-1252 bytes. A character that Windows-1252
// cannot represent, and the character of code 255 (a stored field cannot give
// it back), is refused with a kErrInvalidArgument Error that names it; nothing
// is ever replaced silently.
std::string ToCp1252(std::string_view utf8);

// Converts Windows-1252 bytes to UTF-8 and appends them to `out`. The five
// codes that Windows-1252 leaves undefined come out as the control
// characters of the same number, so every byte survives a round trip.
void AppendFromCp1252(std::string& out, std::string_view bytes);

}  // namespace keyloft
