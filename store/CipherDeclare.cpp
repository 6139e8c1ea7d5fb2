/*
 * Keeps a copy of one notes key, picked by index from the active tables; an index out of range
 * leaves the current copy unchanged.
 */
#include "CipherDeclare.h"

#include <algorithm>
#include <array>

namespace keyloft {
namespace {
std::array<std::uint8_t, kNotesKeyLength> currentNotesKey{};
}

void SelectNotesKey(std::int16_t keyIndex) {
  if (keyIndex < 0 || keyIndex >= kKeyCount) return;
  std::ranges::copy(ActiveKeyTables().NotesKey(keyIndex), currentNotesKey.begin());
}

std::span<const std::uint8_t, kNotesKeyLength> CurrentNotesKey() { return currentNotesKey; }

}  // namespace keyloft
