#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/cipher/Encryption.h"

namespace keyloft {

// The enciphered fill of the wide fields (4 to 6). Their second addend is the
// position, not a salt code, so the spaces that fill up a text encipher to
// codes that depend only on the key, the field and the position. Comparing a
// record with them finds where a field's text ends without deciphering the
// fill, which is most of a record.

// The times a key is asked for before its fill is made. Making a key's fill
// costs about as much as ciphering a few records without it, and takes
// memory that a program must first touch.
inline constexpr int kAsksWithoutFill = 4;

// Where the codes of each wide field of a record start under key `keyIndex`
// (0 to 999) of the active tables, one code per position of the field; null
// for the narrow fields. The codes are made with the cipher itself, once a
// key has been asked for kAsksWithoutFill times since the last
// LoadKeyTables; until then all are null and the caller ciphers without them.
// So reading one record, as start-up does for each user, makes none, and a
// long file makes the codes of the keys it uses again and again. Making them
// selects key `keyIndex` as the current notes and field key.
std::array<const std::uint8_t*, kFieldCount> EncipheredFill(std::int16_t keyIndex);

// Asks the processor to fetch the codes of key `keyIndex` ahead of their use,
// when they are made already. Changes no result.
void PrefetchEncipheredFill(std::int16_t keyIndex);

}  // namespace keyloft
