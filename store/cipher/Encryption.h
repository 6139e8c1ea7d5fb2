#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace keyloft {

inline constexpr int kSaltLength = 100;
inline constexpr int kFieldCount = 6;

// How field n of a record is ciphered: its width, and where its key codes come
// from (-1: the notes key from its first code; s: the field key from code s on).
struct FieldParameters {
  std::int32_t number;
  std::int16_t width;
  std::int16_t keyOffset;
};
inline constexpr std::array<FieldParameters, kFieldCount> kFieldParameters = {{
    {1, 100, 1},
    {2, 100, 100},
    {3, 100, 200},
    {4, 200, 300},
    {5, 200, 500},
    {6, 3000, -1},
}};

// The width of field n (1 to 6): the most characters it holds.
constexpr int FieldWidth(int n) { return kFieldParameters[static_cast<std::size_t>(n - 1)].width; }

inline constexpr int kMaxFieldWidth = [] {
  int widest = 0;
  for (const auto& p : kFieldParameters) widest = p.width > widest ? p.width : widest;
  return widest;
}();

// Folds `value` into range. Down: while above the modulus, the modulus is
// subtracted (a positive value ends in 1 to modulus). Up: while below 0, the
// modulus is added (the value ends in 0 or above). Done with one step of a
// whole multiple, so the cipher loops stay branch-free and vectorise.
constexpr std::int16_t WrapCode(bool down, std::int16_t value, std::int16_t modulus) {
  const int v = value;
  const int m = modulus;
  if (down) return static_cast<std::int16_t>(v > m ? v - ((v - 1) / m) * m : v);
  return static_cast<std::int16_t>(v < 0 ? v + ((m - 1 - v) / m) * m : v);
}

// The second addend of a field's codes: a salt code for widths up to the
// salt's length, the position (1 to w) above. So the cipher of a wide field
// depends on the key, the field and the text alone, not on the salt.
constexpr bool AddsSaltCodes(std::int16_t w) { return w <= kSaltLength; }

// Where the codes that encipher each field of a record come from, field n at
// index n - 1: its key codes K(1..w) under the current keys, and its second
// addends A(1..w), the salt codes or the positions folded by 255.
struct FieldCodes {
  std::array<const std::uint8_t*, kFieldCount> keys;
  std::array<const std::uint8_t*, kFieldCount> addends;
};
FieldCodes CurrentFieldCodes(std::string_view salt);

// Enciphers `text` (Windows-1252 bytes) as field n with the current keys into
// the w bytes of `out`: the text is filled up with spaces, or cut, to w codes;
// every code produced lies in 1 to 255.
void EncryptField(std::string_view text, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out);

// Deciphers the w codes of `cipher` into `out`; the fill spaces are kept.
// Every code produced lies in 0 to 254.
void DecryptField(std::string_view cipher, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out);

}  // namespace keyloft
