/*
 * Builds a per-user HMAC key from the data key and a fixed label, and keeps the digest of the
 * login password under that key. Later checks digest the candidate the same way and compare all 32
 * bytes.
 */
#include "store/seal/LoginPasswordDigest.h"

#include <cstdint>
#include <span>

#include "store/cipher/RecordCodec.h"
#include "store/seal/Hmac.h"

namespace keyloft::seal {
namespace {

// Tells this key apart from every other use of the data key.
constexpr std::string_view kKeyLabel = "Keyloft login password digest";

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

LoginPasswordDigest::LoginPasswordDigest(const SecretBytes& dataKey, std::string_view loginPassword)
    : key_(kHmacSize), digest_(kHmacSize) {
  HmacSha256(dataKey.bytes(), Bytes(kKeyLabel), key_.bytes().first<kHmacSize>());
  Digest(loginPassword, digest_);
}

bool LoginPasswordDigest::Matches(std::string_view password) const {
  // The candidate's digest also sits in secure memory and is wiped when this call returns.
  SecretBytes candidate(kHmacSize);
  Digest(password, candidate);
  // Every byte is compared, whatever the first difference.
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < kHmacSize; ++i) difference |= candidate.bytes()[i] ^ digest_.bytes()[i];
  return difference == 0;
}

void LoginPasswordDigest::Digest(std::string_view password, SecretBytes& out) const {
  // Both the stored digest and every candidate pass through here, so they are trimmed alike.
  HmacSha256(key_.bytes(), Bytes(TrimSpaces(password)), out.bytes().first<kHmacSize>());
}

}  // namespace keyloft::seal
