#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keyloft::seal {

// Bytes written as characters that every field of a record stores and gives
// back as they are: the Windows-1252 codes 33 to 126 and 161 to 254 (no
// space, which reading trims, no control character, no undefined code).
// Every 15 bytes become 16 characters.
inline constexpr std::size_t kAlphabetBlockBytes = 15;
inline constexpr std::size_t kAlphabetBlockChars = 16;

// The characters (Windows-1252 codes) for `bytes`, whose size is a multiple
// of kAlphabetBlockBytes.
std::string ToFieldAlphabet(std::span<const std::uint8_t> bytes);
// The bytes that ToFieldAlphabet wrote as `chars`; nothing when `chars` is
// not such a text (a size that is no multiple of 16, another character, a
// block above 2^120 - 1).
std::optional<std::vector<std::uint8_t>> FromFieldAlphabet(std::string_view chars);

}  // namespace keyloft::seal
