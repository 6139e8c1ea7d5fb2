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
#include "store/seal/FieldAlphabet.h"

namespace keyloft::seal {
namespace {

constexpr std::size_t kAllChars = [] {
  std::size_t chars = 0;
  for (const auto& p : kFieldParameters) chars += static_cast<std::size_t>(p.width);
  return chars;
}();
constexpr std::size_t kBlocks = kAllChars / kAlphabetBlockChars;
// The sealed message (nonce, ciphertext and tag) takes the first 16, 64 or
// all alphabet blocks, the fewest its texts fit in, and the fields behind it
// stay empty. A file shows only which of the three sizes a record takes,
// never how long any text is; the reader takes the size from the number of
// characters. So most records, whose texts are short, cost a tenth of a
// full one to seal, store and open.
constexpr std::array<std::size_t, 3> kMessageBlocks = {16, 64, kBlocks};
constexpr std::size_t kSealOverhead = kAeadNonceSize + kAeadTagSize;
constexpr std::size_t PlainBytes(std::size_t blocks) { return blocks * kAlphabetBlockBytes - kSealOverhead; }
// The message: a version byte, the six lengths (two bytes each, least
// significant first), the texts one after the other, then zeros.
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 1 + 2 * kFieldCount;

}  // namespace

const std::size_t kSealedFieldBytes = PlainBytes(kBlocks) - kHeaderBytes;

Fields SealFields(const Fields& plain, const AeadKey& key, std::span<const std::uint8_t> context) {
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
  std::size_t blocks = kBlocks;
  for (const std::size_t b : kMessageBlocks)
    if (kHeaderBytes + total <= PlainBytes(b)) {
      blocks = b;
      break;
    }
  SecretBytes message(PlainBytes(blocks));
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

  const std::string chars = ToFieldAlphabet(sealed);
  Fields texts;
  std::size_t from = 0;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto width = std::min(static_cast<std::size_t>(kFieldParameters[f].width), chars.size() - from);
    AppendFromCp1252(texts[f], std::string_view(chars).substr(from, width));
    from += width;
  }
  return texts;
}

std::optional<Fields> OpenFields(const Fields& sealed, const AeadKey& key, std::span<const std::uint8_t> context) {
  std::string chars;
  try {
    for (const auto& text : sealed) chars += ToCp1252(text);
  } catch (const Error&) {
    return std::nullopt;
  }
  const auto size = std::find(kMessageBlocks.begin(), kMessageBlocks.end(), chars.size() / kAlphabetBlockChars);
  if (chars.size() % kAlphabetBlockChars != 0 || size == kMessageBlocks.end()) return std::nullopt;
  const std::size_t blocks = *size;
  const auto decoded = FromFieldAlphabet(chars);
  if (!decoded) return std::nullopt;
  const std::vector<std::uint8_t>& bytes = *decoded;
  SecretBytes message(PlainBytes(blocks));
  const std::span<const std::uint8_t, kAeadNonceSize> nonce(bytes.data(), kAeadNonceSize);
  if (!OpenBytes(key, nonce, context, std::span(bytes).subspan(kAeadNonceSize), message.bytes())) return std::nullopt;
  const auto plain = message.bytes();
  if (plain[0] != kVersion) return std::nullopt;
  Fields fields;
  std::size_t at = kHeaderBytes;
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const std::size_t length = plain[1 + 2 * f] | static_cast<std::size_t>(plain[2 + 2 * f]) << 8;
    if (length > plain.size() - at) return std::nullopt;
    AppendFromCp1252(fields[f], std::string_view(reinterpret_cast<const char*>(plain.data() + at), length));
    at += length;
  }
  return fields;
}

}  // namespace keyloft::seal
