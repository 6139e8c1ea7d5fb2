#pragma once

#include <string>
#include <string_view>

namespace keyloft::os {

// The program's strings are UTF-8; the wide forms of the Windows API take
// UTF-16. Windows only.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace keyloft::os
