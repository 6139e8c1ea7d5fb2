#pragma once

#include <cstdint>
#include <span>

#include "store/cipher/KeyTables.h"

namespace keyloft {

// The bytes of the built-in key tables, in the layout of the key table file:
// constant data that the build makes with MakeBuiltInKeyTables, from a fixed
// seed, so that no run of a program spends time on them.
std::span<const std::uint8_t, kKeyTableFileSize> BuiltInKeyTableBytes();

}  // namespace keyloft
