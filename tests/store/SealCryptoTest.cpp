/*
 * Checks the seal's building blocks against fixed expected bytes: Argon2id key derivation,
 * ChaCha20-Poly1305 sealing and opening, HMAC-SHA-256, and the login password digest. Small
 * helpers turn hex text and byte spans into byte vectors, so each result is compared whole and
 * printed in full on a mismatch. The AEAD test seals once with a single key. It then opens
 * variants that differ by one bit in the sealed bytes, the associated data, the nonce or the key,
 * or that are shorter than a tag, and expects every one to be refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/seal/Aead.h"
#include "store/seal/Hmac.h"
#include "store/seal/KeyDerivation.h"
#include "store/seal/LoginPasswordDigest.h"

namespace keyloft::seal {
namespace {

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  // Reads two hex digits at a time; a lone trailing digit is dropped because the loop needs i + 1
  // < size, so "0a1" gives {0x0a}.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Copies a span into a vector so that EXPECT_EQ can compare it with FromHex's result.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

SecretBytes Key(const std::vector<std::uint8_t>& bytes) {
  // Sized to the input first, so the copy below fills the key's own bytes exactly.
  SecretBytes key(bytes.size());
  std::copy(bytes.begin(), bytes.end(), key.bytes().begin());
  return key;
}

// Published answers, so that a wrong parameter order, a wrong variant or a
// library fault cannot pass: RFC 9106 section 5.3 (with the optional secret
// and associated data) and the reference implementation's vectors without
// them, the way Keyloft derives its keys, among them its default memory.
TEST(SealCrypto, Argon2idGivesThePublishedAnswers) {
  const struct {
    const char* what;
    std::string password;
    std::vector<std::uint8_t> salt, secret, associated;
    Argon2Cost cost;
    const char* key;
  } cases[] = {
      {"RFC 9106 5.3",
       std::string(32, '\x01'),
       std::vector<std::uint8_t>(16, 2),
       std::vector<std::uint8_t>(8, 3),
       std::vector<std::uint8_t>(12, 4),
       {3, 32, 4},
       "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659"},
      {"256 KiB",
       "password",
       {'s', 'o', 'm', 'e', 's', 'a', 'l', 't'},
       {},
       {},
       {2, 256, 1},
       "9dfeb910e80bad0311fee20f9c0e2b12c17987b4cac90c2ef54d5b3021c68bfe"},
      {"64 MiB",
       "password",
       {'s', 'o', 'm', 'e', 's', 'a', 'l', 't'},
       {},
       {},
       {2, 65536, 1},
       "09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Asks for 32 bytes, the length of each expected key's 64 hex digits.
    const SecretBytes key = DeriveArgon2id(c.password, c.salt, c.cost, 32, c.secret, c.associated);
    EXPECT_EQ(Bytes(key.bytes()), FromHex(c.key));
  }
}

// RFC 8439 section 2.8.2.
TEST(SealCrypto, ChaCha20Poly1305GivesThePublishedAnswerAndRefusesAnyChange) {
  // One key serves every message below, as it serves every record of a file.
  const AeadKey key(Key(FromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f")));
  const auto nonceBytes = FromHex("070000004041424344454647");
  // A fixed-extent view of the first kAeadNonceSize decoded bytes, the form SealBytes and
  // OpenBytes take.
  const std::span<const std::uint8_t, kAeadNonceSize> nonce(nonceBytes.data(), kAeadNonceSize);
  const auto associated = FromHex("50515253c0c1c2c3c4c5c6c7");
  const std::string text =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would be "
      "it.";
  const std::vector<std::uint8_t> plain(text.begin(), text.end());

  const auto sealed = SealBytes(key, nonce, associated, plain);
  // The sealed bytes are the ciphertext followed by the tag, as the last hex line shows.
  EXPECT_EQ(sealed, FromHex("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d6"
                            "3dbea45e8ca9671282fafb69da92728b1a71de0a9e060b2905d6a5b67ecd3b36"
                            "92ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
                            "3ff4def08e4b7a9de576d26586cec64b6116"
                            "1ae10b594f09e26a7e902ecbd0600691"));
  // Sized to the plain text; OpenBytes writes the opened text here.
  std::vector<std::uint8_t> opened(plain.size());
  ASSERT_TRUE(OpenBytes(key, nonce, associated, sealed, opened));
  EXPECT_EQ(opened, plain);

  for (std::size_t i = 0; i < sealed.size(); ++i) {
    auto changed = sealed;
    changed[i] ^= 0x01;
    EXPECT_FALSE(OpenBytes(key, nonce, associated, changed, opened)) << "byte " << i;
    // opened still held the plain text from the open above, so this proves that a refused open
    // clears the buffer instead of leaving partial text in it.
    EXPECT_EQ(opened, std::vector<std::uint8_t>(plain.size(), 0)) << "byte " << i;
  }
  auto otherAssociated = associated;
  otherAssociated[0] ^= 0x01;
  EXPECT_FALSE(OpenBytes(key, nonce, otherAssociated, sealed, opened));
  auto otherNonce = nonceBytes;
  // Flips a bit in the last nonce byte.
  otherNonce[11] ^= 0x01;
  EXPECT_FALSE(OpenBytes(key, std::span<const std::uint8_t, kAeadNonceSize>(otherNonce.data(), kAeadNonceSize),
                         associated, sealed, opened));
  // A different key, all 0x80 bytes, of the same length.
  EXPECT_FALSE(OpenBytes(AeadKey(Key(std::vector<std::uint8_t>(32, 0x80))), nonce, associated, sealed, opened));
  // Input shorter than one tag cannot hold a tag and must be refused.
  EXPECT_FALSE(OpenBytes(key, nonce, associated, std::span(sealed).first(kAeadTagSize - 1), opened));
}

// RFC 4231's test cases 1, 2 and 6: a short key, a key shorter than the
// digest, and a key longer than the block, which is hashed first.
TEST(SealCrypto, HmacSha256GivesThePublishedAnswers) {
  const struct {
    std::vector<std::uint8_t> key;
    std::string message;
    const char* mac;
  } cases[] = {
      {std::vector<std::uint8_t>(20, 0x0b), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {{'J', 'e', 'f', 'e'},
       "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::vector<std::uint8_t>(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Zeroed first, so stale bytes cannot match the expected MAC by chance.
    std::array<std::uint8_t, kHmacSize> mac{};
    HmacSha256(c.key, {reinterpret_cast<const std::uint8_t*>(c.message.data()), c.message.size()}, mac);
    EXPECT_EQ(Bytes(mac), FromHex(c.mac));
  }
}

// The digest knows the login password however it is padded with blanks,
// and nothing else.
TEST(SealCrypto, TheLoginPasswordDigestKnowsOnlyItsPassword) {
  // The stored password has a blank at each end.
  const LoginPasswordDigest digest(Key(std::vector<std::uint8_t>(kAeadKeySize, 7)), " correct horse ");
  // Outer blanks in any number are ignored.
  for (const char* same : {"correct horse", "  correct horse", "correct horse  "}) EXPECT_TRUE(digest.Matches(same));
  // An empty text, a doubled inner blank, a case change and a shortened password must each fail.
  for (const char* other : {"", "correct  horse", "Correct horse", "correct hors"}) EXPECT_FALSE(digest.Matches(other));
}

}  // namespace
}  // namespace keyloft::seal
