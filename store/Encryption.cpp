#include "Encryption.h"

#include <algorithm>

#include "CipherDeclare.h"
#include "DeclareETC.h"

namespace keyloft {
namespace {

constexpr std::int16_t kCodeModulus = 255;

// The key codes K(1..w) of a field: the notes key from its start, or the
// field key from code s on.
const std::uint8_t* KeyCodes(std::int16_t s) {
  return s == -1 ? CurrentNotesKey().data() : CurrentFieldKey().data() + (s - 1);
}

const std::uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// The positions 1 to 3000 already folded by 255: the second addend of the
// long fields.
constexpr auto kPositionAddends = [] {
  std::array<std::uint8_t, kMaxFieldWidth> a{};
  for (int i = 0; i < kMaxFieldWidth; ++i) a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i + 1) % kCodeModulus);
  return a;
}();

// Enciphering folds P + K + A + n down into 1 to 255, deciphering folds
// C - (K + A + n) up into 0 to 254: both give the residue modulo 255 (with 255
// standing for 0 when enciphering). Only residues matter, so the sums are
// taken in single bytes: since 256 = 1 modulo 255, a carry out of a byte adds
// one back in and a borrow takes one away. This keeps every code in a byte, so
// the loops vectorise over whole byte vectors with no division. The results
// are exactly those of WrapCode on the full sums.
inline std::uint8_t AddResidue(std::uint8_t x, std::uint8_t y) {
  const auto sum = static_cast<std::uint8_t>(x + y);
  return static_cast<std::uint8_t>(sum + (sum < x ? 1 : 0));
}

#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
// Wider vectors where the processor has them, chosen once at load time.
#define KEYLOFT_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define KEYLOFT_VECTOR_CLONES
#endif

KEYLOFT_VECTOR_CLONES
void Encipher(const std::uint8_t* plain, const std::uint8_t* key, const std::uint8_t* addend, std::uint8_t n, int w,
              std::uint8_t* out) {
  for (int i = 0; i < w; ++i) {
    const std::uint8_t q = AddResidue(plain[i], AddResidue(AddResidue(key[i], addend[i]), n));
    out[i] = q == 0 ? static_cast<std::uint8_t>(kCodeModulus) : q;
  }
}

KEYLOFT_VECTOR_CLONES
void Decipher(const std::uint8_t* cipher, const std::uint8_t* key, const std::uint8_t* addend, std::uint8_t n, int w,
              std::uint8_t* out) {
  for (int i = 0; i < w; ++i) {
    const std::uint8_t t = AddResidue(AddResidue(key[i], addend[i]), n);
    const auto p = static_cast<std::uint8_t>(cipher[i] - t - (cipher[i] < t ? 1 : 0));
    out[i] = p == kCodeModulus ? 0 : p;
  }
}

// The second addend: the salt codes for widths up to 100, the position above.
const std::uint8_t* Addends(std::string_view salt, std::int16_t w) {
  return w <= kSaltLength ? Bytes(salt) : kPositionAddends.data();
}

}  // namespace

void EncryptField(std::string_view text, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out) {
  std::array<std::uint8_t, kMaxFieldWidth> plain;
  const auto kept = std::min<std::size_t>(text.size(), static_cast<std::size_t>(w));
  std::copy_n(Bytes(text), kept, plain.begin());
  std::fill(plain.begin() + static_cast<std::ptrdiff_t>(kept), plain.begin() + w, static_cast<std::uint8_t>(' '));
  Encipher(plain.data(), KeyCodes(s), Addends(salt, w), static_cast<std::uint8_t>(n), w, reinterpret_cast<std::uint8_t*>(out.data()));
}

void DecryptField(std::string_view cipher, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out) {
  Decipher(Bytes(cipher), KeyCodes(s), Addends(salt, w), static_cast<std::uint8_t>(n), w, reinterpret_cast<std::uint8_t*>(out.data()));
}

}  // namespace keyloft
