#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "store/seal/SecretBytes.h"

struct gcry_cipher_handle;

namespace keyloft::seal {

// ChaCha20-Poly1305 authenticated encryption: a 256-bit key, a 96-bit nonce
// that is never used twice with one key, and a 128-bit tag after the
// ciphertext.
inline constexpr std::size_t kAeadKeySize = 32;
inline constexpr std::size_t kAeadNonceSize = 12;
inline constexpr std::size_t kAeadTagSize = 16;

// A ChaCha20-Poly1305 key, set up once for any number of messages: a
// libgcrypt handle in secure memory, closed and wiped when the object goes.
class AeadKey {
 public:
  explicit AeadKey(const SecretBytes& key);
  AeadKey(const AeadKey&) = delete;
  AeadKey& operator=(const AeadKey&) = delete;
  AeadKey(AeadKey&& other) noexcept;
  AeadKey& operator=(AeadKey&& other) noexcept;
  ~AeadKey();

  // The handle, reset to the key alone and set to `nonce` and `associated`,
  // for one message.
  gcry_cipher_handle* Start(std::span<const std::uint8_t, kAeadNonceSize> nonce,
                            std::span<const std::uint8_t> associated) const;

 private:
  gcry_cipher_handle* handle_ = nullptr;
};

// The ciphertext of `plain` followed by its tag, which also covers
// `associated`.
std::vector<std::uint8_t> SealBytes(const AeadKey& key, std::span<const std::uint8_t, kAeadNonceSize> nonce,
                                    std::span<const std::uint8_t> associated, std::span<const std::uint8_t> plain);

// The plaintext of `sealed` (ciphertext and tag) into `plain`, which has
// room for it; nothing when the tag does not match: the wrong key, another
// nonce or associated data, or a changed byte. `plain` then holds nothing of
// the plaintext.
bool OpenBytes(const AeadKey& key, std::span<const std::uint8_t, kAeadNonceSize> nonce,
               std::span<const std::uint8_t> associated, std::span<const std::uint8_t> sealed,
               std::span<std::uint8_t> plain);

}  // namespace keyloft::seal
