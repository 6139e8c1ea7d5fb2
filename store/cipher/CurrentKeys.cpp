#include "store/cipher/CurrentKeys.h"

#include <array>
#include <cstddef>

namespace keyloft {
namespace {

// A current key of length kLength from one table of the active tables, which
// `key` gives by index. It is held as its index, so that it follows the
// tables when LoadKeyTables replaces them; -1 until the first selection.
template <std::size_t kLength, std::span<const std::uint8_t, kLength> (KeyTables::*key)(int) const>
class CurrentKey {
 public:
  void Select(std::int16_t keyIndex) {
    if (keyIndex < 0 || keyIndex >= kKeyCount) return;
    index_ = keyIndex;
  }

  std::span<const std::uint8_t, kLength> Get() const {
    static constexpr std::array<std::uint8_t, kLength> kNoKey{};
    return index_ < 0 ? std::span<const std::uint8_t, kLength>(kNoKey) : (ActiveKeyTables().*key)(index_);
  }

 private:
  int index_ = -1;
};

CurrentKey<kNotesKeyLength, &KeyTables::NotesKey> currentNotesKey;
CurrentKey<kFieldKeyLength, &KeyTables::FieldKey> currentFieldKey;

}  // namespace

void SelectNotesKey(std::int16_t keyIndex) { currentNotesKey.Select(keyIndex); }
std::span<const std::uint8_t, kNotesKeyLength> CurrentNotesKey() { return currentNotesKey.Get(); }

void SelectFieldKey(std::int16_t keyIndex) { currentFieldKey.Select(keyIndex); }
std::span<const std::uint8_t, kFieldKeyLength> CurrentFieldKey() { return currentFieldKey.Get(); }

void SelectKeys(std::int16_t keyIndex) {
  SelectNotesKey(keyIndex);
  SelectFieldKey(keyIndex);
}

}  // namespace keyloft
