/*
 * Makes record salts of kSaltLength codes drawn from a Mersenne Twister engine seeded once from
 * the operating system's secure random bytes; each salt keeps only bytes that index the key
 * alphabet.
 */
#include "store/cipher/SaltGenerator.h"

#include <array>
#include <cstdint>

#include "platform/OsFile.h"
#include "store/cipher/Encryption.h"
#include "store/cipher/KeyAlphabet.h"

namespace keyloft {

SaltGenerator::SaltGenerator() {
  std::array<std::uint32_t, 8> seed{};
  os::SecureRandomBytes(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(seed.data()), sizeof seed));
  std::seed_seq sequence(seed.begin(), seed.end());
  engine_.seed(sequence);
}

std::string SaltGenerator::Next() {
  std::string salt;
  salt.reserve(kSaltLength);
  while (salt.size() < kSaltLength) {
    std::uint64_t word = engine_();
    // Each 64-bit word gives up to eight candidate bytes, lowest first.
    for (int i = 0; i < 8 && salt.size() < kSaltLength; ++i, word >>= 8) {
      const auto b = static_cast<std::uint8_t>(word);
      // Bytes outside the alphabet are dropped rather than folded in, so every code stays equally
      // likely.
      if (b < kKeyAlphabetSize) salt += static_cast<char>(kKeyAlphabet[b]);
    }
  }
  return salt;
}

}  // namespace keyloft
