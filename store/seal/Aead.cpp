#include "store/seal/Aead.h"

#include <gcrypt.h>

#include <algorithm>
#include <string>

#include "platform/Error.h"
#include "store/seal/Gcrypt.h"

namespace keyloft::seal {
namespace {

[[noreturn]] void Failed(gcry_error_t error) {
  throw Error(kErrInternal, std::string("The cipher failed: ") + gcry_strerror(error) + ".");
}

// A ChaCha20-Poly1305 handle keyed and set to `nonce`, closed however it ends.
class Cipher {
 public:
  Cipher(const SecretBytes& key, std::span<const std::uint8_t, kAeadNonceSize> nonce,
         std::span<const std::uint8_t> associated) {
    UseGcrypt();
    if (key.bytes().size() != kAeadKeySize) throw Error(kErrInternal, "The cipher's key has the wrong size.");
    Check(gcry_cipher_open(&handle_, GCRY_CIPHER_CHACHA20, GCRY_CIPHER_MODE_POLY1305, GCRY_CIPHER_SECURE));
    Check(gcry_cipher_setkey(handle_, key.bytes().data(), key.bytes().size()));
    Check(gcry_cipher_setiv(handle_, nonce.data(), nonce.size()));
    Check(gcry_cipher_authenticate(handle_, associated.data(), associated.size()));
  }
  Cipher(const Cipher&) = delete;
  Cipher& operator=(const Cipher&) = delete;
  ~Cipher() {
    if (handle_) gcry_cipher_close(handle_);
  }
  gcry_cipher_hd_t get() const { return handle_; }

  static void Check(gcry_error_t error) {
    if (error) Failed(error);
  }

 private:
  gcry_cipher_hd_t handle_ = nullptr;
};

}  // namespace

std::vector<std::uint8_t> SealBytes(const SecretBytes& key, std::span<const std::uint8_t, kAeadNonceSize> nonce,
                                    std::span<const std::uint8_t> associated, std::span<const std::uint8_t> plain) {
  const Cipher cipher(key, nonce, associated);
  std::vector<std::uint8_t> sealed(plain.size() + kAeadTagSize);
  Cipher::Check(gcry_cipher_final(cipher.get()));
  Cipher::Check(gcry_cipher_encrypt(cipher.get(), sealed.data(), plain.size(), plain.data(), plain.size()));
  Cipher::Check(gcry_cipher_gettag(cipher.get(), sealed.data() + plain.size(), kAeadTagSize));
  return sealed;
}

bool OpenBytes(const SecretBytes& key, std::span<const std::uint8_t, kAeadNonceSize> nonce,
               std::span<const std::uint8_t> associated, std::span<const std::uint8_t> sealed,
               std::span<std::uint8_t> plain) {
  if (sealed.size() < kAeadTagSize || plain.size() < sealed.size() - kAeadTagSize) return false;
  const std::size_t size = sealed.size() - kAeadTagSize;
  const Cipher cipher(key, nonce, associated);
  Cipher::Check(gcry_cipher_final(cipher.get()));
  Cipher::Check(gcry_cipher_decrypt(cipher.get(), plain.data(), size, sealed.data(), size));
  if (gcry_cipher_checktag(cipher.get(), sealed.data() + size, kAeadTagSize) == 0) return true;
  std::fill(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(size), std::uint8_t{0});
  return false;
}

}  // namespace keyloft::seal
