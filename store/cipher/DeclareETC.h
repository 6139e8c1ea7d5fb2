#pragma once

#include <cstdint>
#include <span>

#include "store/cipher/KeyTables.h"

namespace keyloft {

// Makes field key `keyIndex` of the active tables the current field key. An
// index outside 0 to 999 selects nothing: the current key stays as it was.
void SelectFieldKey(std::int16_t keyIndex);
std::span<const std::uint8_t, kFieldKeyLength> CurrentFieldKey();

}  // namespace keyloft
