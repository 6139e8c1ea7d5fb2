/*
 * Deciphers and enciphers whole records: the first six salt codes pick one key index, which
 * selects the current notes key and field key. Then each of the six fields goes through
 * DecryptField or EncryptField with its own parameters and offset. Keys are selected anew for
 * every record, so records of different key indexes can be handled one after another.
 */
#include "RecordCodec.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "CipherDeclare.h"
#include "DeclareETC.h"

namespace keyloft {
namespace {

constexpr std::int16_t kKeyIndexModulus = 999;

void SelectKeys(std::string_view salt) {
  const std::int16_t index = KeyIndex(salt);
  SelectNotesKey(index);
  SelectFieldKey(index);
}

}  // namespace

// The salt must hold at least six codes. The sum of six codes lies in 0 to 1530 and is folded down
// by 999. For example, 1200 becomes 201, 1000 becomes 1 and 999 stays 999. So the index lies in 0
// to 999, which both key tables accept.
std::int16_t KeyIndex(std::string_view salt) {
  int sum = 0;
  for (int i = 0; i < 6; ++i) sum += static_cast<unsigned char>(salt[static_cast<std::size_t>(i)]);
  return WrapCode(true, static_cast<std::int16_t>(sum), kKeyIndexModulus);
}

#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define KEYLOFT_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define KEYLOFT_VECTOR_CLONES
#endif

// The length of `text` without its trailing spaces. Most of a wide field is
// fill, so it is skipped in blocks of 64 that the compiler can vectorise.
KEYLOFT_VECTOR_CLONES
std::size_t LengthWithoutTrailingSpaces(const char* text, std::size_t size) {
  // Each block of 64 is taken from the end. The OR of every byte XOR a space is zero only when the
  // whole block is spaces. For example, with 130 bytes and 100 trailing spaces, one block brings
  // the size to 66; the next block holds text, so the byte loop trims the rest down to 30.
  constexpr std::size_t kBlock = 64;
  while (size >= kBlock) {
    unsigned char other = 0;
    for (std::size_t j = 0; j < kBlock; ++j) other |= static_cast<unsigned char>(text[size - kBlock + j] ^ ' ');
    if (other != 0) break;
    size -= kBlock;
  }
  while (size > 0 && text[size - 1] == ' ') --size;
  return size;
}

std::string_view TrimSpaces(std::string_view text) {
  const std::size_t end = LengthWithoutTrailingSpaces(text.data(), text.size());
  std::size_t begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  return text.substr(begin, end - begin);
}

// The fields of `plain` are views into `plain.buffer`. Deciphering another record into the same
// `plain` overwrites them.
void DecipherRecord(const char* record, PlainRecord& plain) {
  const std::string_view salt(record, kSaltLength);
  SelectKeys(salt);
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    const auto width = static_cast<std::size_t>(p.width);
    char* text = plain.buffer.data() + kFieldOffsets[f];
    DecryptField(std::string_view(record + kFieldOffsets[f], width), p.number, salt, p.keyOffset, p.width,
                 std::span<char>(text, width));
    plain.fields[f] = TrimSpaces(std::string_view(text, width));
  }
}

void EncipherRecord(std::string_view salt, const PlainFields& fields, char* record) {
  SelectKeys(salt);
  // The salt is stored in clear at the start of the record, where DecipherRecord reads it back.
  std::copy_n(salt.data(), kSaltLength, record);
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    EncryptField(fields[f], p.number, salt, p.keyOffset, p.width,
                 std::span<char>(record + kFieldOffsets[f], static_cast<std::size_t>(p.width)));
  }
}

}  // namespace keyloft
