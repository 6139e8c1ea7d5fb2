#include "DeclareETC.h"

#include <algorithm>
#include <array>

namespace keyloft {
namespace {
std::array<std::uint8_t, kFieldKeyLength> currentFieldKey{};
}

void SelectFieldKey(std::int16_t keyIndex) {
  if (keyIndex < 0 || keyIndex >= kKeyCount) return;
  std::ranges::copy(ActiveKeyTables().FieldKey(keyIndex), currentFieldKey.begin());
}

std::span<const std::uint8_t, kFieldKeyLength> CurrentFieldKey() { return currentFieldKey; }

}  // namespace keyloft
