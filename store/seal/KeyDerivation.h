#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "store/seal/SecretBytes.h"

namespace keyloft::seal {

// The cost of an Argon2id key derivation: passes over its memory, the
// memory in KiB and the lanes.
struct Argon2Cost {
  std::uint32_t passes = 3;
  std::uint32_t memoryKiB = 64 * 1024;
  std::uint32_t lanes = 1;
  bool operator==(const Argon2Cost&) const = default;
};

// A key of `size` bytes derived from `password` and `salt` with Argon2id
// (version 0x13) at `cost`, in secure memory. `secret` and `associated`
// are Argon2's optional inputs K and X; a password store passes none. A cost
// the library refuses is an Error.
SecretBytes DeriveArgon2id(std::string_view password, std::span<const std::uint8_t> salt, const Argon2Cost& cost,
                           std::size_t size, std::span<const std::uint8_t> secret = {},
                           std::span<const std::uint8_t> associated = {});

}  // namespace keyloft::seal
