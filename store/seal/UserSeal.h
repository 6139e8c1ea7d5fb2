#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/RecordTexts.h"
#include "store/seal/Aead.h"
#include "store/seal/KeyDerivation.h"
#include "store/seal/SecretBytes.h"

namespace keyloft::seal {

// What record 1 of a sealed user file holds besides the hint and the user
// name: how to derive the key that opens the user's data key from the
// password, the data key so wrapped, and the file's own identity, which
// every sealed account record of the file is bound to. No password and no
// hash of one is stored: opening the wrapped key is the password check.
struct SealHeader {
  Argon2Cost cost;
  std::array<std::uint8_t, 16> salt{};
  std::array<std::uint8_t, 16> file{};
  std::array<std::uint8_t, kAeadNonceSize> nonce{};
  std::array<std::uint8_t, kAeadKeySize + kAeadTagSize> wrappedKey{};
  bool operator==(const SealHeader&) const = default;
};

// What a new seal costs: Argon2id over 64 MiB, 3 passes, 1 lane.
inline constexpr Argon2Cost kDefaultCost{3, 64 * 1024, 1};

// Field 4 of a sealed user record: the tag that tells a sealed user, with
// its version.
inline constexpr char kSealTag[] = "Keyloft sealed user 1";

// A sealed user's data key, open.
struct OpenSeal {
  SealHeader header;
  SecretBytes dataKey{kAeadKeySize};
};

// A new seal: a random data key and file identity, the data key wrapped
// under a key derived from `password` with a fresh salt at `cost`. An empty
// password is a kErrInvalidArgument Error, here and in Rewrap.
OpenSeal NewSeal(std::string_view password, const Argon2Cost& cost = kDefaultCost);
// The same data key and file identity wrapped anew under `password`, with a
// fresh salt, at `cost`: a changed password, or raised costs.
SealHeader Rewrap(const OpenSeal& open, std::string_view password, const Argon2Cost& cost = kDefaultCost);
// The data key, when `password` opens it; nothing for any other password or
// a changed header. Costs one key derivation.
std::optional<OpenSeal> Unseal(const SealHeader& header, std::string_view password);

// Record 1 of a sealed user: the hint and the user name readable, field 3
// random characters (so that no program that compares field 3 with a typed
// password can log in), the tag in field 4 and the header in field 5.
Fields SealedUserRecord(const std::string& hint, const std::string& userName, const SealHeader& header);
// The header of a sealed user record; nothing for a classic one (or any
// other record).
std::optional<SealHeader> ReadSealHeader(const Fields& userRecord);

}  // namespace keyloft::seal
