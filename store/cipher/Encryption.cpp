/*
 * Enciphers and deciphers single fields under the current keys. Each field takes its key codes
 * from the notes key or from an offset into the field key, and its second addends from the salt or
 * from the positions. Both are handed with the field number to EncipherCodes or DecipherCodes.
 * CurrentFieldCodes gathers the same two pointers for all six fields at once.
 */
#include "store/cipher/Encryption.h"

#include <algorithm>

#include "store/cipher/CurrentKeys.h"
#include "store/cipher/ResidueCipher.h"
#include "store/cipher/VectorClones.h"

namespace keyloft {
namespace {

const std::uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// The positions 1 to 3000 already folded by 255: the second addend of the
// long fields.
constexpr auto kPositionAddends = [] {
  // Index i holds position i + 1, so field code i of a wide field adds its own position.
  std::array<std::uint8_t, kMaxFieldWidth> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>((i + 1) % kCodeModulus);
  return a;
}();

KEYLOFT_VECTOR_CLONES
void Encipher(const std::uint8_t* plain, const std::uint8_t* key, const std::uint8_t* addend, std::uint8_t n,
              std::size_t count, std::uint8_t* out) {
  EncipherCodes(plain, key, addend, n, count, out);
}

KEYLOFT_VECTOR_CLONES
void Decipher(const std::uint8_t* cipher, const std::uint8_t* key, const std::uint8_t* addend, std::uint8_t n,
              std::size_t count, std::uint8_t* out) {
  DecipherCodes(cipher, key, addend, n, count, out);
}

// The key codes K(1..w) of a field: the notes key from its start (s = -1),
// or the field key from code s on.
const std::uint8_t* KeyCodes(std::int16_t s, const std::uint8_t* notesKey, const std::uint8_t* fieldKey) {
  // An offset s starts at field key code s. For example, field 5 with s = 500 and width 200 uses
  // field key codes 500 to 699.
  return s == -1 ? notesKey : fieldKey + (s - 1);
}

const std::uint8_t* CurrentKeyCodes(std::int16_t s) {
  return KeyCodes(s, CurrentNotesKey().data(), CurrentFieldKey().data());
}

const std::uint8_t* SecondAddends(std::string_view salt, std::int16_t w) {
  // A narrow field reads w salt codes, so the salt must hold at least w codes.
  return AddsSaltCodes(w) ? Bytes(salt) : kPositionAddends.data();
}

}  // namespace

// The pointers point into the active tables, so they are only good until LoadKeyTables replaces
// those tables.
FieldCodes CurrentFieldCodes(std::string_view salt) {
  const std::uint8_t* notesKey = CurrentNotesKey().data();
  const std::uint8_t* fieldKey = CurrentFieldKey().data();
  FieldCodes codes{};
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    codes.keys[f] = KeyCodes(p.keyOffset, notesKey, fieldKey);
    codes.addends[f] = SecondAddends(salt, p.width);
  }
  return codes;
}

void EncryptField(std::string_view text, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out) {
  std::array<std::uint8_t, kMaxFieldWidth> plain;
  // A longer text is cut to w codes, and a shorter one is filled with spaces. For example, a
  // 5-code text in a 100-wide field becomes 5 codes and 95 spaces.
  const auto kept = std::min<std::size_t>(text.size(), static_cast<std::size_t>(w));
  std::copy_n(Bytes(text), kept, plain.begin());
  std::fill(plain.begin() + static_cast<std::ptrdiff_t>(kept), plain.begin() + w, static_cast<std::uint8_t>(' '));
  Encipher(plain.data(), CurrentKeyCodes(s), SecondAddends(salt, w), static_cast<std::uint8_t>(n),
           static_cast<std::size_t>(w), reinterpret_cast<std::uint8_t*>(out.data()));
}

void DecryptField(std::string_view cipher, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out) {
  // All w codes are deciphered, fill spaces included, so `out` must hold w bytes. Trimming is left
  // to the caller.
  Decipher(Bytes(cipher), CurrentKeyCodes(s), SecondAddends(salt, w), static_cast<std::uint8_t>(n),
           static_cast<std::size_t>(w), reinterpret_cast<std::uint8_t*>(out.data()));
}

}  // namespace keyloft
