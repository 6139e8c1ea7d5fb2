/*
 * Wraps libgcrypt's ChaCha20-Poly1305 in one key object and two functions. AeadKey owns a single
 * handle keyed once. Start resets that handle for each message, so one message must be finished
 * before the next Start on the same key.
 */
#include "store/seal/Aead.h"

#include <gcrypt.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Error.h"
#include "store/seal/Gcrypt.h"

namespace keyloft::seal {
namespace {

// Every libgcrypt failure becomes a kErrInternal Error that carries the library's own description.
[[noreturn]] void Failed(gcry_error_t error) {
  throw Error(kErrInternal, std::string("The cipher failed: ") + gcry_strerror(error) + ".");
}

void Check(gcry_error_t error) {
  if (error) Failed(error);
}

}  // namespace

AeadKey::AeadKey(const SecretBytes& key) {
  // Readies libgcrypt before the first call into it.
  UseGcrypt();
  if (key.bytes().size() != kAeadKeySize) throw Error(kErrInternal, "The cipher's key has the wrong size.");
  gcry_cipher_hd_t handle = nullptr;
  Check(gcry_cipher_open(&handle, GCRY_CIPHER_CHACHA20, GCRY_CIPHER_MODE_POLY1305, GCRY_CIPHER_SECURE));
  handle_ = handle;
  Check(gcry_cipher_setkey(handle, key.bytes().data(), key.bytes().size()));
}

// The moved-from key keeps no handle, so only one object ever closes it.
AeadKey::AeadKey(AeadKey&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

AeadKey& AeadKey::operator=(AeadKey&& other) noexcept {
  if (this != &other) {
    if (handle_) gcry_cipher_close(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

AeadKey::~AeadKey() {
  if (handle_) gcry_cipher_close(handle_);
}

gcry_cipher_handle* AeadKey::Start(std::span<const std::uint8_t, kAeadNonceSize> nonce,
                                   std::span<const std::uint8_t> associated) const {
  gcry_cipher_hd_t handle = handle_;
  // Reset drops the previous message's state but keeps the key. In Poly1305 mode the associated
  // data must go in before any text, and final marks the next encrypt or decrypt as the last part.
  Check(gcry_cipher_reset(handle));
  Check(gcry_cipher_setiv(handle, nonce.data(), nonce.size()));
  Check(gcry_cipher_authenticate(handle, associated.data(), associated.size()));
  Check(gcry_cipher_final(handle));
  return handle;
}

std::vector<std::uint8_t> SealBytes(const AeadKey& key, std::span<const std::uint8_t, kAeadNonceSize> nonce,
                                    std::span<const std::uint8_t> associated, std::span<const std::uint8_t> plain) {
  const auto cipher = key.Start(nonce, associated);
  // The tag follows the ciphertext: a 100-byte plain gives 116 bytes, with the tag at offset 100.
  std::vector<std::uint8_t> sealed(plain.size() + kAeadTagSize);
  Check(gcry_cipher_encrypt(cipher, sealed.data(), plain.size(), plain.data(), plain.size()));
  Check(gcry_cipher_gettag(cipher, sealed.data() + plain.size(), kAeadTagSize));
  return sealed;
}

bool OpenBytes(const AeadKey& key, std::span<const std::uint8_t, kAeadNonceSize> nonce,
               std::span<const std::uint8_t> associated, std::span<const std::uint8_t> sealed,
               std::span<std::uint8_t> plain) {
  if (sealed.size() < kAeadTagSize || plain.size() < sealed.size() - kAeadTagSize) return false;
  const std::size_t size = sealed.size() - kAeadTagSize;
  const auto cipher = key.Start(nonce, associated);
  // Decryption runs before the tag check, so when the check fails the bytes it wrote are wiped.
  Check(gcry_cipher_decrypt(cipher, plain.data(), size, sealed.data(), size));
  if (gcry_cipher_checktag(cipher, sealed.data() + size, kAeadTagSize) == 0) return true;
  std::fill(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(size), std::uint8_t{0});
  return false;
}

}  // namespace keyloft::seal
