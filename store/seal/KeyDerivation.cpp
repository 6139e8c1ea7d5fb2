/*
 * Derives an Argon2id key with libgcrypt's KDF calls in a fixed order: open with all inputs, then
 * compute, then final into a SecretBytes of the asked size. Each failing call throws an internal
 * Error carrying the library's message. The Derivation guard closes the handle whether the key is
 * returned or an Error leaves.
 */
#include "store/seal/KeyDerivation.h"

#include <gcrypt.h>

#include <string>

#include "platform/Error.h"
#include "store/seal/Gcrypt.h"

namespace keyloft::seal {
namespace {

[[noreturn]] void Failed(gcry_error_t error) {
  throw Error(kErrInternal, std::string("The key could not be derived: ") + gcry_strerror(error) + ".");
}

// Closes the derivation's handle, which wipes its memory, however it ends.
struct Derivation {
  gcry_kdf_hd_t handle = nullptr;
  ~Derivation() {
    if (handle) gcry_kdf_close(handle);
  }
};

}  // namespace

SecretBytes DeriveArgon2id(std::string_view password, std::span<const std::uint8_t> salt, const Argon2Cost& cost,
                           std::size_t size, std::span<const std::uint8_t> secret,
                           std::span<const std::uint8_t> associated) {
  UseGcrypt();
  // The order libgcrypt takes them in: tag length, passes, memory, lanes.
  const unsigned long parameters[4] = {static_cast<unsigned long>(size), cost.passes, cost.memoryKiB, cost.lanes};
  Derivation derivation;
  if (const auto e = gcry_kdf_open(&derivation.handle, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, parameters, 4,
                                   password.data(), password.size(), salt.data(), salt.size(), secret.data(),
                                   secret.size(), associated.data(), associated.size()))
    Failed(e);
  // No thread operations are passed, so the whole computation runs within this call.
  if (const auto e = gcry_kdf_compute(derivation.handle, nullptr)) Failed(e);
  // gcry_kdf_final writes straight into secure memory, so the key is never held in an ordinary
  // buffer here.
  SecretBytes key(size);
  if (const auto e = gcry_kdf_final(derivation.handle, key.bytes().size(), key.bytes().data())) Failed(e);
  return key;
}

}  // namespace keyloft::seal
