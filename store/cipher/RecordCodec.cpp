#include "store/cipher/RecordCodec.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "store/cipher/CurrentKeys.h"
#include "store/cipher/FillCodes.h"
#include "store/cipher/KeyTables.h"
#include "store/cipher/Prefetch.h"
#include "store/cipher/ResidueCipher.h"
#include "store/cipher/TrailingCodes.h"
#include "store/cipher/VectorClones.h"

namespace keyloft {
namespace {

constexpr std::int16_t kKeyIndexModulus = 999;

const std::uint8_t* Bytes(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

// Codes are deciphered in blocks of this many: the widest vector the loops use.
constexpr std::size_t kBlock = 64;
constexpr std::size_t RoundUp(std::size_t n, std::size_t block) { return (n + block - 1) / block * block; }

// The length of `text` without its trailing spaces.
KEYLOFT_VECTOR_CLONES
std::size_t LengthWithoutTrailingSpaces(const char* text, std::size_t size) {
  return LengthBeforeTrailing(Bytes(text), SameCode{' '}, size);
}

// Deciphers the kBlock codes from `start` into `out`. Each lane of `marks`
// keeps the greatest mark of its codes other than a space: the code's
// position plus one, taken in a byte. The codes are first made in a local
// block, which cannot overlap the inputs, so the loop needs no check for
// that; the marks are taken with a mask rather than a condition, so that the
// loop vectorises. A caller that drops the marks does not pay for them: the
// compiler leaves out what nothing uses.
KEYLOFT_VECTOR_INLINE void DecipherBlock(const std::uint8_t* cipher, const std::uint8_t* key,
                                         const std::uint8_t* addend, std::uint8_t n, std::size_t start,
                                         std::uint8_t* out, std::array<std::uint8_t, kBlock>& marks) {
  std::array<std::uint8_t, kBlock> codes;
  for (std::size_t j = 0; j < kBlock; ++j) {
    codes[j] = DecipherCode(cipher[start + j], key[start + j], addend[start + j], n);
    const auto other = static_cast<std::uint8_t>(codes[j] != ' ');
    const auto mark = static_cast<std::uint8_t>(start + j + 1);
    marks[j] = std::max(marks[j], static_cast<std::uint8_t>(static_cast<std::uint8_t>(-other) & mark));
  }
  std::memcpy(out + start, codes.data(), kBlock);
}

// Deciphers `count` codes, 0 or at least kBlock, in whole blocks; the last
// one may overlap the one before it, which deciphers some codes twice, to the
// same values.
KEYLOFT_VECTOR_INLINE void DecipherBlocks(const std::uint8_t* cipher, const std::uint8_t* key,
                                          const std::uint8_t* addend, std::uint8_t n, std::size_t count,
                                          std::uint8_t* out) {
  std::array<std::uint8_t, kBlock> marks{};
  for (std::size_t next = 0; next < count; next += kBlock)
    DecipherBlock(cipher, key, addend, n, std::min(next, count - kBlock), out, marks);
}

// Deciphers the kWidth codes of a narrow field (between kBlock and 255) in
// two blocks and gives their length without trailing spaces, found in the
// same pass: the deciphered codes are not read back.
template <std::size_t kWidth>
KEYLOFT_VECTOR_INLINE std::size_t DecipherUpToTrailingSpaces(const std::uint8_t* cipher, const std::uint8_t* key,
                                                             const std::uint8_t* addend, std::uint8_t n,
                                                             std::uint8_t* out) {
  static_assert(kWidth >= kBlock && kWidth <= 2 * kBlock && kWidth < 256, "two blocks, marks in a byte");
  std::array<std::uint8_t, kBlock> marks{};
  DecipherBlock(cipher, key, addend, n, 0, out, marks);
  DecipherBlock(cipher, key, addend, n, kWidth - kBlock, out, marks);
  std::uint8_t end = 0;
  for (const std::uint8_t mark : marks) end = std::max(end, mark);
  return end;
}

// Where the codes of one record's fields come from: key codes, second
// addends and, for the wide fields, the enciphered fill.
struct FieldSources {
  FieldCodes codes;
  // Null for the narrow fields, and for all fields while the key's fill is
  // not made.
  std::array<const std::uint8_t*, kFieldCount> fills;
};

// Deciphers field index f, trimmed of spaces. The field is a template
// argument, so that every width and offset is a constant.
//
// The fill of a wide field is found in the cipher, by its known codes, and
// only the codes before it are deciphered, up to the next block edge. Where
// the fill begins, the text ends, unless the last code before the fill
// deciphers to a space too: a code 0 where the fill has 255, the same residue,
// which only a damaged or foreign file holds. Then the ordinary trim decides,
// so that the result is the same as deciphering the whole field. Without the
// fill, the whole field is deciphered and trimmed.
template <std::size_t f>
KEYLOFT_VECTOR_INLINE void DecipherField(const std::uint8_t* record, const FieldSources& sources, PlainRecord& plain) {
  constexpr FieldParameters p = kFieldParameters[f];
  constexpr auto width = static_cast<std::size_t>(p.width);
  const std::uint8_t* cipher = record + kFieldOffsets[f];
  const std::uint8_t* key = sources.codes.keys[f];
  const std::uint8_t* addend = sources.codes.addends[f];
  const auto n = static_cast<std::uint8_t>(p.number);
  char* text = plain.buffer.data() + kFieldOffsets[f];
  auto* codes = reinterpret_cast<std::uint8_t*>(text);
  std::size_t end = 0;
  if constexpr (AddsSaltCodes(p.width)) {
    end = DecipherUpToTrailingSpaces<width>(cipher, key, addend, n, codes);
  } else {
    if (const std::uint8_t* fill = sources.fills[f]) {
      const std::size_t used = LengthBeforeTrailing(cipher, CodesAt{fill}, width);
      DecipherBlocks(cipher, key, addend, n, std::min(RoundUp(used, kBlock), width), codes);
      end = used == 0 || cipher[used - 1] != 0 ? used : LengthBeforeTrailing(codes, SameCode{' '}, used);
    } else {
      DecipherBlocks(cipher, key, addend, n, width, codes);
      end = LengthBeforeTrailing(codes, SameCode{' '}, width);
    }
  }
  std::size_t begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  plain.fields[f] = std::string_view(text + begin, end - begin);
}

template <std::size_t f = 0>
KEYLOFT_VECTOR_INLINE void DecipherFieldsFrom(const std::uint8_t* record, const FieldSources& sources,
                                              PlainRecord& plain) {
  if constexpr (f < kFieldCount) {
    DecipherField<f>(record, sources, plain);
    DecipherFieldsFrom<f + 1>(record, sources, plain);
  }
}

KEYLOFT_VECTOR_CLONES
void DecipherFields(const std::uint8_t* record, const FieldSources& sources, PlainRecord& plain) {
  DecipherFieldsFrom(record, sources, plain);
}

// Enciphers the six fields into their places in `record`. A field's text is
// filled up with spaces and enciphered whole, except where the fill of a wide
// field is known: then its text is enciphered alone and followed by the rest
// of the fill, the codes that the spaces filling it up encipher to.
KEYLOFT_VECTOR_CLONES
void EncipherFields(const PlainFields& fields, const FieldSources& sources, std::uint8_t* record) {
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    const auto width = static_cast<std::size_t>(p.width);
    const std::uint8_t* key = sources.codes.keys[f];
    const std::uint8_t* addend = sources.codes.addends[f];
    const auto n = static_cast<std::uint8_t>(p.number);
    std::uint8_t* out = record + kFieldOffsets[f];
    const std::size_t used = std::min(fields[f].size(), width);
    if (const std::uint8_t* fill = sources.fills[f]) {
      EncipherCodes(Bytes(fields[f].data()), key, addend, n, used, out);
      std::copy(fill + used, fill + width, out + used);
    } else {
      std::array<std::uint8_t, kMaxFieldWidth> plain;
      std::copy_n(Bytes(fields[f].data()), used, plain.begin());
      std::fill(plain.begin() + static_cast<std::ptrdiff_t>(used), plain.begin() + p.width, std::uint8_t{' '});
      EncipherCodes(plain.data(), key, addend, n, width, out);
    }
  }
}

// True when every wide field of `record` holds the enciphered fill: the
// codes that spaces encipher to.
KEYLOFT_VECTOR_CLONES
bool HoldsJustFill(const std::uint8_t* record, const FieldCodes& codes) {
  std::uint8_t differ = 0;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    if (AddsSaltCodes(p.width)) continue;
    const std::uint8_t* cipher = record + kFieldOffsets[f];
    const std::uint8_t* key = codes.keys[f];
    const std::uint8_t* addend = codes.addends[f];
    const auto n = static_cast<std::uint8_t>(p.number);
    for (std::size_t i = 0; i < static_cast<std::size_t>(p.width); ++i)
      differ |= static_cast<std::uint8_t>(cipher[i] ^ EncipherCode(' ', key[i], addend[i], n));
  }
  return differ == 0;
}

}  // namespace

std::int16_t KeyIndex(std::string_view salt) {
  int sum = 0;
  for (int i = 0; i < 6; ++i) sum += static_cast<unsigned char>(salt[static_cast<std::size_t>(i)]);
  return WrapCode(true, static_cast<std::int16_t>(sum), kKeyIndexModulus);
}

std::string CompactRecord(std::string_view stored) {
  // The wide fields lie behind the salt and the narrow ones; a mark ends
  // each form.
  constexpr auto kWideStart = [] {
    int start = kRecordSize;
    for (std::size_t f = 0; f < kFieldCount; ++f)
      if (!AddsSaltCodes(kFieldParameters[f].width)) start = std::min(start, kFieldOffsets[f]);
    return static_cast<std::size_t>(start);
  }();
  static_assert(
      [] {
        for (std::size_t f = 0; f < kFieldCount; ++f)
          if (AddsSaltCodes(kFieldParameters[f].width) &&
              static_cast<std::size_t>(kFieldOffsets[f] + kFieldParameters[f].width) > kWideStart)
            return false;
        return true;
      }(),
      "the narrow fields lie before the wide ones");
  constexpr char kWithoutFill = '\1';
  constexpr char kAsItIs = '\0';
  bool justFill = false;
  if (stored.size() == static_cast<std::size_t>(kRecordSize)) {
    const std::string_view salt = stored.substr(0, kSaltLength);
    SelectKeys(KeyIndex(salt));
    justFill = HoldsJustFill(Bytes(stored.data()), CurrentFieldCodes(salt));
  }
  const std::string_view kept = justFill ? stored.substr(0, kWideStart) : stored;
  std::string compact;
  compact.reserve(kept.size() + 1);
  compact += kept;
  compact += justFill ? kWithoutFill : kAsItIs;
  return compact;
}

std::string_view TrimSpaces(std::string_view text) {
  const std::size_t end = LengthWithoutTrailingSpaces(text.data(), text.size());
  std::size_t begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  return text.substr(begin, end - begin);
}

void DecipherRecord(const char* record, PlainRecord& plain) {
  const std::string_view salt(record, kSaltLength);
  const std::int16_t index = KeyIndex(salt);
  SelectKeys(index);
  DecipherFields(Bytes(record), {CurrentFieldCodes(salt), EncipheredFill(index)}, plain);
}

void PrefetchKeyCodes(const char* record) {
  const std::int16_t index = KeyIndex(std::string_view(record, kSaltLength));
  const KeyTables& tables = ActiveKeyTables();
  // The narrow fields and the start of fields 4 and 5 read the field key's
  // codes up to about 700, field 6 the first notes key codes.
  Prefetch(tables.FieldKey(index).data(), kFieldKeyLength * 4 / 5);
  Prefetch(tables.NotesKey(index).data(), 2 * kBlock);
  // The enciphered fill, which is compared with most of the record.
  PrefetchEncipheredFill(index);
}

void EncipherRecord(std::string_view salt, const PlainFields& fields, char* record) {
  const std::int16_t index = KeyIndex(salt);
  // The fill first: making it selects the keys too.
  const auto fills = EncipheredFill(index);
  SelectKeys(index);
  std::copy_n(salt.data(), kSaltLength, record);
  EncipherFields(fields, {CurrentFieldCodes(salt), fills}, reinterpret_cast<std::uint8_t*>(record));
}

}  // namespace keyloft
