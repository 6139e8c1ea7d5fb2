#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace keyloft::seal {

inline constexpr std::size_t kHmacSize = 32;

// HMAC-SHA-256 of `message` under `key` into `out`. libgcrypt works on it in
// secure memory, since the key and the message may both be secret.
void HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message,
                std::span<std::uint8_t, kHmacSize> out);

}  // namespace keyloft::seal
