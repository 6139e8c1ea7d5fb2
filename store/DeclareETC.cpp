#include "store/DeclareETC.h"

#include <array>

namespace keyloft {
namespace {
// The current key is held as its index into the active tables; it is empty
// until the first selection.
constexpr std::array<std::uint8_t, kFieldKeyLength> kNoKey{};
int currentFieldKeyIndex = -1;
}  // namespace

void SelectFieldKey(std::int16_t keyIndex) {
  if (keyIndex < 0 || keyIndex >= kKeyCount) return;
  currentFieldKeyIndex = keyIndex;
}

std::span<const std::uint8_t, kFieldKeyLength> CurrentFieldKey() {
  return currentFieldKeyIndex < 0 ? std::span<const std::uint8_t, kFieldKeyLength>(kNoKey)
                                  : ActiveKeyTables().FieldKey(currentFieldKeyIndex);
}

}  // namespace keyloft
