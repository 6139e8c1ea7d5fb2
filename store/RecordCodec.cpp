#include "RecordCodec.h"

#include <algorithm>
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

std::int16_t KeyIndex(std::string_view salt) {
  int sum = 0;
  for (int i = 0; i < 6; ++i) sum += static_cast<unsigned char>(salt[static_cast<std::size_t>(i)]);
  return WrapCode(true, static_cast<std::int16_t>(sum), kKeyIndexModulus);
}

std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void DecipherRecord(const char* record, RawFields& fields) {
  const std::string_view salt(record, kSaltLength);
  SelectKeys(salt);
  std::array<char, kMaxFieldWidth> plain;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    DecryptField(std::string_view(record + kFieldOffsets[f], static_cast<std::size_t>(p.width)), p.number, salt,
                 p.keyOffset, p.width, plain);
    fields[f] = TrimSpaces(std::string_view(plain.data(), static_cast<std::size_t>(p.width)));
  }
}

void EncipherRecord(std::string_view salt, const RawFields& fields, char* record) {
  SelectKeys(salt);
  std::copy_n(salt.data(), kSaltLength, record);
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    EncryptField(fields[f], p.number, salt, p.keyOffset, p.width,
                 std::span<char>(record + kFieldOffsets[f], static_cast<std::size_t>(p.width)));
  }
}

}  // namespace keyloft
