#include "store/seal/UserSeal.h"

#include <algorithm>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/CodePage.h"
#include "store/seal/FieldAlphabet.h"

namespace keyloft::seal {
namespace {

// The header as bytes, in this order: passes, memory and lanes (four bytes
// each, least significant first), salt, file identity, nonce, wrapped key;
// zeros up to a whole number of alphabet blocks.
constexpr std::size_t kHeaderBytes = 12 + 16 + 16 + kAeadNonceSize + kAeadKeySize + kAeadTagSize;
constexpr std::size_t kPaddedHeaderBytes =
    (kHeaderBytes + kAlphabetBlockBytes - 1) / kAlphabetBlockBytes * kAlphabetBlockBytes;

// The highest costs a header may ask for.
constexpr std::uint32_t kMostPasses = 64;
constexpr std::uint32_t kMostLanes = 16;
constexpr std::uint32_t kMostMemoryKiB = 4 * 1024 * 1024;

void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t n) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
}
std::uint32_t GetNumber(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// What the wrapped key's tag covers besides the key: the tag, the costs, the
// salt and the file identity, so that none of them can be changed unnoticed.
std::vector<std::uint8_t> WrapContext(const SealHeader& header) {
  std::vector<std::uint8_t> context(std::begin(kSealTag), std::end(kSealTag) - 1);
  PutNumber(context, header.cost.passes);
  PutNumber(context, header.cost.memoryKiB);
  PutNumber(context, header.cost.lanes);
  context.insert(context.end(), header.salt.begin(), header.salt.end());
  context.insert(context.end(), header.file.begin(), header.file.end());
  return context;
}

SealHeader Wrap(const SecretBytes& dataKey, const std::array<std::uint8_t, 16>& file, std::string_view password,
                const Argon2Cost& cost) {
  if (password.empty()) throw Error(kErrInvalidArgument, "A sealed user needs a password.");
  SealHeader header;
  header.cost = cost;
  header.file = file;
  os::SecureRandomBytes(header.salt);
  os::SecureRandomBytes(header.nonce);
  const SecretBytes wrapping = DeriveArgon2id(password, header.salt, cost, kAeadKeySize);
  const auto wrapped = SealBytes(AeadKey(wrapping), header.nonce, WrapContext(header), dataKey.bytes());
  std::copy(wrapped.begin(), wrapped.end(), header.wrappedKey.begin());
  return header;
}

}  // namespace

OpenSeal NewSeal(std::string_view password, const Argon2Cost& cost) {
  OpenSeal open;
  os::SecureRandomBytes(open.dataKey.bytes());
  os::SecureRandomBytes(open.header.file);
  open.header = Wrap(open.dataKey, open.header.file, password, cost);
  return open;
}

SealHeader Rewrap(const OpenSeal& open, std::string_view password, const Argon2Cost& cost) {
  return Wrap(open.dataKey, open.header.file, password, cost);
}

std::optional<OpenSeal> Unseal(const SealHeader& header, std::string_view password) {
  // No seal is ever made for an empty password, which Argon2 here refuses.
  if (password.empty()) return std::nullopt;
  const SecretBytes wrapping = DeriveArgon2id(password, header.salt, header.cost, kAeadKeySize);
  OpenSeal open;
  open.header = header;
  if (!OpenBytes(AeadKey(wrapping), header.nonce, WrapContext(header), header.wrappedKey, open.dataKey.bytes()))
    return std::nullopt;
  return open;
}

Fields SealedUserRecord(const std::string& hint, const std::string& userName, const SealHeader& header) {
  std::vector<std::uint8_t> bytes;
  PutNumber(bytes, header.cost.passes);
  PutNumber(bytes, header.cost.memoryKiB);
  PutNumber(bytes, header.cost.lanes);
  bytes.insert(bytes.end(), header.salt.begin(), header.salt.end());
  bytes.insert(bytes.end(), header.file.begin(), header.file.end());
  bytes.insert(bytes.end(), header.nonce.begin(), header.nonce.end());
  bytes.insert(bytes.end(), header.wrappedKey.begin(), header.wrappedKey.end());
  bytes.resize(kPaddedHeaderBytes);
  // 90 random bytes give the 96 characters of field 3.
  std::vector<std::uint8_t> noise(6 * kAlphabetBlockBytes);
  os::SecureRandomBytes(noise);
  Fields record{hint, userName, {}, kSealTag, {}, {}};
  AppendFromCp1252(record[2], ToFieldAlphabet(noise));
  AppendFromCp1252(record[4], ToFieldAlphabet(bytes));
  return record;
}

std::optional<SealHeader> ReadSealHeader(const Fields& userRecord) {
  if (userRecord[3] != kSealTag || !userRecord[5].empty()) return std::nullopt;
  std::string chars;
  try {
    chars = ToCp1252(userRecord[4]);
  } catch (const Error&) {
    return std::nullopt;
  }
  const auto bytes = FromFieldAlphabet(chars);
  if (!bytes || bytes->size() != kPaddedHeaderBytes) return std::nullopt;
  SealHeader header;
  const std::uint8_t* at = bytes->data();
  header.cost = {GetNumber(at), GetNumber(at + 4), GetNumber(at + 8)};
  at += 12;
  // Costs no seal of Keyloft's would have are refused before any memory is
  // asked for: a changed file must not make a login take hours or all
  // memory.
  const auto& cost = header.cost;
  if (cost.passes < 1 || cost.passes > kMostPasses || cost.lanes < 1 || cost.lanes > kMostLanes ||
      cost.memoryKiB < 8 * cost.lanes || cost.memoryKiB > kMostMemoryKiB)
    return std::nullopt;
  std::copy_n(at, header.salt.size(), header.salt.begin());
  at += header.salt.size();
  std::copy_n(at, header.file.size(), header.file.begin());
  at += header.file.size();
  std::copy_n(at, header.nonce.size(), header.nonce.begin());
  at += header.nonce.size();
  std::copy_n(at, header.wrappedKey.size(), header.wrappedKey.begin());
  return header;
}

}  // namespace keyloft::seal
