#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "store/RecordTexts.h"
#include "store/seal/Aead.h"

namespace keyloft::seal {

// The most Windows-1252 bytes that the six fields of a sealed record hold
// together: a little less than the fields' widths, which they keep each.
extern const std::size_t kSealedFieldBytes;

// Seals the six fields (UTF-8) together as one message under `key`, with a
// fresh random nonce and `context` (the identity of the file the record
// belongs to) as associated data, padded to the smallest of three sizes it
// fits in, and writes the result as characters every field stores, filling
// the fields in order. A character that Windows-1252 cannot hold, or
// fields that together exceed kSealedFieldBytes, are a kErrInvalidArgument
// Error that says so.
Fields SealFields(const Fields& plain, const AeadKey& key, std::span<const std::uint8_t> context);

// The six fields that SealFields sealed into `sealed`; nothing when they
// cannot be opened: another key or context, a changed character, or texts
// that SealFields did not make.
std::optional<Fields> OpenFields(const Fields& sealed, const AeadKey& key, std::span<const std::uint8_t> context);

}  // namespace keyloft::seal
