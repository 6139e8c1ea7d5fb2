#include "store/seal/SealedFields.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/CodePage.h"
#include "store/cipher/Encryption.h"
#include "store/seal/Aead.h"

namespace keyloft::seal {
namespace {

// The characters of the sealed texts: the Windows-1252 codes 33 to 126 and
// 161 to 254, which every field stores and gives back as they are (no
// space, which reading trims, no control character, no undefined code).
constexpr std::size_t kBase = 188;
constexpr std::uint8_t Symbol(std::size_t digit) {
  return static_cast<std::uint8_t>(digit < 94 ? 33 + digit : 161 + (digit - 94));
}
constexpr int DigitOf(std::uint8_t code) {
  if (code >= 33 && code <= 126) return code - 33;
  if (code >= 161 && code <= 254) return 94 + (code - 161);
  return -1;
}

// 15 bytes (120 bits) are written as 16 characters: 188^16 > 2^120.
constexpr std::size_t kBlockBytes = 15;
constexpr std::size_t kBlockChars = 16;

constexpr std::size_t kAllChars = [] {
  std::size_t chars = 0;
  for (const auto& p : kFieldParameters) chars += static_cast<std::size_t>(p.width);
  return chars;
}();
constexpr std::size_t kBlocks = kAllChars / kBlockChars;
constexpr std::size_t kSealedBytes = kBlocks * kBlockBytes;  // nonce, ciphertext and tag
constexpr std::size_t kPlainBytes = kSealedBytes - kAeadNonceSize - kAeadTagSize;
// The message: a version byte, the six lengths (two bytes each, least
// significant first), the texts one after the other, then zeros.
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 1 + 2 * kFieldCount;

// Writes 15 bytes as 16 digits, most significant first.
void EncodeBlock(std::span<const std::uint8_t, kBlockBytes> bytes, std::string& out) {
  std::array<std::uint8_t, kBlockBytes> number;
  std::copy(bytes.begin(), bytes.end(), number.begin());
  std::array<std::uint8_t, kBlockChars> digits;
  for (std::size_t d = kBlockChars; d-- > 0;) {
    unsigned remainder = 0;
    for (auto& byte : number) {
      const unsigned value = remainder << 8 | byte;
      byte = static_cast<std::uint8_t>(value / kBase);
      remainder = value % kBase;
    }
    digits[d] = static_cast<std::uint8_t>(remainder);
  }
  for (const auto digit : digits) out += static_cast<char>(Symbol(digit));
}

// Reads 16 characters back into 15 bytes; false for a character outside
// the alphabet or a number above 2^120 - 1.
bool DecodeBlock(std::string_view chars, std::span<std::uint8_t, kBlockBytes> bytes) {
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  for (const char c : chars) {
    const int digit = DigitOf(static_cast<std::uint8_t>(c));
    if (digit < 0) return false;
    unsigned carry = static_cast<unsigned>(digit);
    for (std::size_t i = kBlockBytes; i-- > 0;) {
      const unsigned value = bytes[i] * static_cast<unsigned>(kBase) + carry;
      bytes[i] = static_cast<std::uint8_t>(value);
      carry = value >> 8;
    }
    if (carry != 0) return false;
  }
  return true;
}

}  // namespace

const std::size_t kSealedFieldBytes = kPlainBytes - kHeaderBytes;

Fields SealFields(const Fields& plain, const SecretBytes& key, std::span<const std::uint8_t> context) {
  std::array<std::string, kFieldCount> stored;
  std::size_t total = 0;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    stored[f] = ToCp1252(plain[f]);
    total += stored[f].size();
  }
  if (total > kSealedFieldBytes)
    throw Error(kErrInvalidArgument, "The texts of this account take " + std::to_string(total) +
                                         " characters together; a sealed account holds " +
                                         std::to_string(kSealedFieldBytes) + ". Please shorten the notes.");
  SecretBytes message(kPlainBytes);
  auto bytes = message.bytes();
  bytes[0] = kVersion;
  std::size_t at = kHeaderBytes;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    bytes[1 + 2 * f] = static_cast<std::uint8_t>(stored[f].size());
    bytes[2 + 2 * f] = static_cast<std::uint8_t>(stored[f].size() >> 8);
    std::copy(stored[f].begin(), stored[f].end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += stored[f].size();
    std::fill(stored[f].begin(), stored[f].end(), '\0');
  }

  std::array<std::uint8_t, kAeadNonceSize> nonce;
  os::SecureRandomBytes(nonce);
  std::vector<std::uint8_t> sealed(nonce.begin(), nonce.end());
  const auto cipher = SealBytes(key, nonce, context, bytes);
  sealed.insert(sealed.end(), cipher.begin(), cipher.end());

  std::string chars;
  chars.reserve(kAllChars);
  for (std::size_t b = 0; b < kBlocks; ++b)
    EncodeBlock(std::span<const std::uint8_t, kBlockBytes>(sealed.data() + b * kBlockBytes, kBlockBytes), chars);
  Fields texts;
  std::size_t from = 0;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto width = std::min(static_cast<std::size_t>(kFieldParameters[f].width), chars.size() - from);
    AppendFromCp1252(texts[f], std::string_view(chars).substr(from, width));
    from += width;
  }
  return texts;
}

std::optional<Fields> OpenFields(const Fields& sealed, const SecretBytes& key, std::span<const std::uint8_t> context) {
  std::string chars;
  chars.reserve(kAllChars);
  try {
    for (const auto& text : sealed) chars += ToCp1252(text);
  } catch (const Error&) {
    return std::nullopt;
  }
  if (chars.size() != kBlocks * kBlockChars) return std::nullopt;
  std::vector<std::uint8_t> bytes(kSealedBytes);
  for (std::size_t b = 0; b < kBlocks; ++b)
    if (!DecodeBlock(std::string_view(chars).substr(b * kBlockChars, kBlockChars),
                     std::span<std::uint8_t, kBlockBytes>(bytes.data() + b * kBlockBytes, kBlockBytes)))
      return std::nullopt;

  SecretBytes message(kPlainBytes);
  const std::span<const std::uint8_t, kAeadNonceSize> nonce(bytes.data(), kAeadNonceSize);
  if (!OpenBytes(key, nonce, context, std::span(bytes).subspan(kAeadNonceSize), message.bytes())) return std::nullopt;
  const auto plain = message.bytes();
  if (plain[0] != kVersion) return std::nullopt;
  Fields fields;
  std::size_t at = kHeaderBytes;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const std::size_t size = plain[1 + 2 * f] | static_cast<std::size_t>(plain[2 + 2 * f]) << 8;
    if (size > kPlainBytes - at) return std::nullopt;
    AppendFromCp1252(fields[f], std::string_view(reinterpret_cast<const char*>(plain.data() + at), size));
    at += size;
  }
  return fields;
}

}  // namespace keyloft::seal
