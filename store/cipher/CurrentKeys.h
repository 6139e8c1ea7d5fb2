#pragma once

#include <cstdint>
#include <span>

#include "store/cipher/KeyTables.h"

namespace keyloft {

// The keys that the field cipher uses: a current notes key and a current
// field key, each one of the keys of its table in the active tables. Both
// are empty, all codes 0, until their first selection. They are the
// process's own, as the cipher is used by one thread.

// Makes notes key `keyIndex` of the active tables the current notes key. An
// index outside 0 to 999 selects nothing: the current key stays as it was.
void SelectNotesKey(std::int16_t keyIndex);
std::span<const std::uint8_t, kNotesKeyLength> CurrentNotesKey();

// Makes field key `keyIndex` of the active tables the current field key. An
// index outside 0 to 999 selects nothing: the current key stays as it was.
void SelectFieldKey(std::int16_t keyIndex);
std::span<const std::uint8_t, kFieldKeyLength> CurrentFieldKey();

// Selects notes key and field key `keyIndex`, as a record of that key index
// is ciphered with.
void SelectKeys(std::int16_t keyIndex);

}  // namespace keyloft
