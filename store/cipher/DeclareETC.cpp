#include "store/cipher/DeclareETC.h"

#include <array>

namespace keyloft {
namespace {
// The current key is held as its index into the active tables; it is empty
// until the first selection. Each thread has its own: the store deciphers
// the records of a long file on a helper thread too, which selects keys of
// its own, while the window thread's current key stays its own.
constexpr std::array<std::uint8_t, kFieldKeyLength> kNoKey{};
thread_local int currentFieldKeyIndex = -1;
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
