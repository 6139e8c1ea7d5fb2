/*
 * Computes HMAC-SHA-256 through a libgcrypt MAC handle that is opened in secure memory, keyed, fed
 * the message and read into the caller's 32 bytes. Any library error or a short read becomes an
 * internal Error, and MacHandle closes the handle on every way out.
 */
#include "store/seal/Hmac.h"

#include <gcrypt.h>

#include <string>

#include "platform/Error.h"
#include "store/seal/Gcrypt.h"

namespace keyloft::seal {
namespace {

void Check(gcry_error_t error) {
  if (error) throw Error(kErrInternal, std::string("The message digest failed: ") + gcry_strerror(error) + ".");
}

// Closes the handle however the digest ends.
struct MacHandle {
  gcry_mac_hd_t handle = nullptr;
  ~MacHandle() {
    if (handle) gcry_mac_close(handle);
  }
};

}  // namespace

void HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message,
                std::span<std::uint8_t, kHmacSize> out) {
  UseGcrypt();
  MacHandle mac;
  Check(gcry_mac_open(&mac.handle, GCRY_MAC_HMAC_SHA256, GCRY_MAC_FLAG_SECURE, nullptr));
  Check(gcry_mac_setkey(mac.handle, key.data(), key.size()));
  Check(gcry_mac_write(mac.handle, message.data(), message.size()));
  // gcry_mac_read takes the room in `out` and gives back how many bytes it wrote; anything but 32
  // is refused.
  std::size_t length = out.size();
  Check(gcry_mac_read(mac.handle, out.data(), &length));
  if (length != out.size()) throw Error(kErrInternal, "The message digest has the wrong size.");
}

}  // namespace keyloft::seal
