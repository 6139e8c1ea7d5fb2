#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "store/cipher/VectorClones.h"

namespace keyloft {

// Finds where a run of expected codes at the end of a text begins: the
// spaces that fill up a field, or their enciphered codes. Such runs are most
// of a record, so they are skipped in blocks, and the last unexpected code is
// then found in one window without a branch per code; every loop is one the
// compiler vectorises. Meant to be called from KEYLOFT_VECTOR_CLONES functions.

// Expects the same code at every position.
struct SameCode {
  std::uint8_t code;
  std::uint8_t At(std::size_t) const { return code; }
};

// Expects the code of an array at each position.
struct CodesAt {
  const std::uint8_t* codes;
  std::uint8_t At(std::size_t i) const { return codes[i]; }
};

namespace trailing {

// The window in which the last unexpected code is looked for.
inline constexpr std::size_t kWindow = 64;

// Whether the kSize codes of `text` from `start` differ from the expected
// ones anywhere: one reduction for the whole block.
template <std::size_t kSize, typename Expected>
KEYLOFT_VECTOR_INLINE bool Differ(const std::uint8_t* text, const Expected& expected, std::size_t start) {
  std::uint8_t differ = 0;
  for (std::size_t j = start; j < start + kSize; ++j) differ |= static_cast<std::uint8_t>(text[j] ^ expected.At(j));
  return differ != 0;
}

// One more than the offset of the last unexpected code among the kWindow
// codes from `start`, or 0 when they are all as expected.
template <typename Expected>
KEYLOFT_VECTOR_INLINE std::size_t EndOfDifference(const std::uint8_t* text, const Expected& expected,
                                                  std::size_t start) {
  // Written with a mask rather than a condition, so that it vectorises.
  std::uint8_t end = 0;
  for (std::size_t j = 0; j < kWindow; ++j) {
    const auto differs = static_cast<std::uint8_t>(text[start + j] != expected.At(start + j));
    end = std::max(end,
                   static_cast<std::uint8_t>(static_cast<std::uint8_t>(-differs) & static_cast<std::uint8_t>(j + 1)));
  }
  return end;
}

}  // namespace trailing

// The length of `text` without its trailing codes that are as expected.
template <typename Expected>
KEYLOFT_VECTOR_INLINE std::size_t LengthBeforeTrailing(const std::uint8_t* text, const Expected& expected,
                                                       std::size_t size) {
  using trailing::kWindow;
  if (size < kWindow) {
    while (size > 0 && text[size - 1] == expected.At(size - 1)) --size;
    return size;
  }
  while (size >= 256 && !trailing::Differ<256>(text, expected, size - 256)) size -= 256;
  while (size > kWindow && !trailing::Differ<kWindow>(text, expected, size - kWindow)) size -= kWindow;
  // The last unexpected code lies in the window before `size`. A window that
  // starts at 0 may reach past `size`, into codes already found as expected.
  const std::size_t start = std::max(size, kWindow) - kWindow;
  return start + trailing::EndOfDifference(text, expected, start);
}

}  // namespace keyloft
