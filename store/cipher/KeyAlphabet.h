#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace keyloft {

// The key alphabet: the 248 codes 1 to 255 without 8, 9, 10, 13, 32, 34 and
// 39. Every code of a key and of a record salt is one of them.
inline constexpr int kKeyAlphabetSize = 248;
constexpr bool IsKeyCode(std::uint8_t code) {
  return code != 0 && code != 8 && code != 9 && code != 10 && code != 13 && code != 32 && code != 34 && code != 39;
}

// The codes of the key alphabet in rising order.
inline constexpr std::array<std::uint8_t, kKeyAlphabetSize> kKeyAlphabet = [] {
  std::array<std::uint8_t, kKeyAlphabetSize> codes{};
  std::size_t next = 0;
  for (int c = 1; c <= 255; ++c)
    if (IsKeyCode(static_cast<std::uint8_t>(c))) codes[next++] = static_cast<std::uint8_t>(c);
  return codes;
}();

// Fills `out` with alphabet codes, each equally likely, from random bytes
// that next(pool) puts into a pool: bytes of 248 and above are drawn again.
template <typename NextBytes>
void FillFromAlphabet(std::span<std::uint8_t> out, NextBytes next) {
  std::array<std::uint8_t, 4096> pool{};
  std::size_t used = pool.size();
  for (auto& code : out) {
    for (;;) {
      if (used == pool.size()) {
        next(std::span<std::uint8_t>(pool));
        used = 0;
      }
      const std::uint8_t b = pool[used++];
      if (b < kKeyAlphabetSize) {
        code = kKeyAlphabet[b];
        break;
      }
    }
  }
}

}  // namespace keyloft
