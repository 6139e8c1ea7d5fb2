#pragma once

#include <cstddef>
#include <cstdint>

#include "store/cipher/VectorClones.h"

namespace keyloft {

// The loops of the field cipher, for the vectorised functions that use them.
//
// Enciphering folds P + K + A + n down into 1 to 255, deciphering folds
// C - (K + A + n) up into 0 to 254: both give the residue modulo 255 (with 255
// standing for 0 when enciphering). Only residues matter, so the sums are
// taken in single bytes: since 256 = 1 modulo 255, a carry out of a byte adds
// one back in and a borrow takes one away. This keeps every code in a byte, so
// the loops vectorise over whole byte vectors with no division. The results
// are exactly those of WrapCode on the full sums.

inline constexpr std::uint8_t kCodeModulus = 255;

KEYLOFT_VECTOR_INLINE std::uint8_t AddResidue(std::uint8_t x, std::uint8_t y) {
  const auto sum = static_cast<std::uint8_t>(x + y);
  return static_cast<std::uint8_t>(sum + (sum < x ? 1 : 0));
}

// Enciphers one plain code with key code K, second addend A and field number n.
KEYLOFT_VECTOR_INLINE std::uint8_t EncipherCode(std::uint8_t plain, std::uint8_t key, std::uint8_t addend,
                                                std::uint8_t n) {
  const std::uint8_t q = AddResidue(plain, AddResidue(AddResidue(key, addend), n));
  return q == 0 ? kCodeModulus : q;
}

// Enciphers `count` plain codes with key codes K, second addends A and field number n.
KEYLOFT_VECTOR_INLINE void EncipherCodes(const std::uint8_t* plain, const std::uint8_t* key, const std::uint8_t* addend,
                                         std::uint8_t n, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = EncipherCode(plain[i], key[i], addend[i], n);
}

// Deciphers one code with key code K, second addend A and field number n.
KEYLOFT_VECTOR_INLINE std::uint8_t DecipherCode(std::uint8_t cipher, std::uint8_t key, std::uint8_t addend,
                                                std::uint8_t n) {
  const std::uint8_t t = AddResidue(AddResidue(key, addend), n);
  const auto p = static_cast<std::uint8_t>(cipher - t - (cipher < t ? 1 : 0));
  return p == kCodeModulus ? 0 : p;
}

// Deciphers `count` codes with key codes K, second addends A and field number n.
KEYLOFT_VECTOR_INLINE void DecipherCodes(const std::uint8_t* cipher, const std::uint8_t* key,
                                         const std::uint8_t* addend, std::uint8_t n, std::size_t count,
                                         std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = DecipherCode(cipher[i], key[i], addend[i], n);
}

}  // namespace keyloft
