#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/cipher/Encryption.h"

namespace keyloft {

// The order in which the fields follow the salt in a record: field 5 is
// stored before field 4.
inline constexpr std::array<int, kFieldCount> kStoredFieldOrder = {1, 2, 3, 5, 4, 6};

// Where field n (index n - 1) lies in a record.
inline constexpr std::array<int, kFieldCount> kFieldOffsets = [] {
  std::array<int, kFieldCount> offsets{};
  int offset = kSaltLength;
  for (int n : kStoredFieldOrder) {
    offsets[static_cast<std::size_t>(n - 1)] = offset;
    offset += FieldWidth(n);
  }
  return offsets;
}();

// The salt and the six fields, 3800 bytes.
inline constexpr int kRecordSize = [] {
  int size = kSaltLength;
  for (const auto& p : kFieldParameters) size += p.width;
  return size;
}();
static_assert(kRecordSize == 3800 && kFieldOffsets[3] == 600 && kFieldOffsets[4] == 400);

// Six field texts in Windows-1252 bytes; field n at index n - 1.
using PlainFields = std::array<std::string_view, kFieldCount>;

// The deciphered fields of one record, trimmed of spaces; the views point
// into the record's own buffer, whose other bytes mean nothing.
struct PlainRecord {
  std::array<char, kRecordSize> buffer;
  PlainFields fields;
};

// The key index of a record: the sum of its first six salt codes, folded by 999
// (1 to 999 for a salt of key codes; 0 only for six zero bytes of a damaged file).
std::int16_t KeyIndex(std::string_view salt);

// Selects the record's keys and deciphers its six fields, trimmed of spaces.
void DecipherRecord(const char* record, PlainRecord& plain);

// Asks the processor to fetch the key codes that deciphering `record` starts
// with. Reading records one after the other, those of the next record are
// asked for before the current one is deciphered, so that they arrive in the
// meantime. Changes no result.
void PrefetchKeyCodes(const char* record);

// Selects the keys of `salt` and builds the 3800 bytes of a record.
void EncipherRecord(std::string_view salt, const PlainFields& fields, char* record);

// The bytes of a record as read (3800, or fewer from a file too short), in
// a form that tells exactly the same records apart under the active tables
// and is mostly much shorter: when the wide fields hold just the enciphered
// fill of the record's key, as a user record's do, they are left out. For
// knowing a record again by its bytes without keeping them all.
std::string CompactRecord(std::string_view stored);

// Removes leading and trailing spaces (code 32 only).
std::string_view TrimSpaces(std::string_view text);

}  // namespace keyloft
