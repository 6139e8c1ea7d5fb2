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

}  // namespace

void EncryptField(std::string_view text, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out) {
  std::array<std::uint8_t, kMaxFieldWidth> plain;
  const auto kept = std::min<std::size_t>(text.size(), static_cast<std::size_t>(w));
  std::copy_n(Bytes(text), kept, plain.begin());
  std::fill(plain.begin() + static_cast<std::ptrdiff_t>(kept), plain.begin() + w, static_cast<std::uint8_t>(' '));

  const std::uint8_t* key = KeyCodes(s);
  auto* o = reinterpret_cast<std::uint8_t*>(out.data());
  // The second addend is the salt code for the short fields, the position for the long ones.
  if (w <= kSaltLength) {
    const std::uint8_t* a = Bytes(salt);
    for (int i = 0; i < w; ++i)
      o[i] = static_cast<std::uint8_t>(WrapCode(true, static_cast<std::int16_t>(plain[i] + key[i] + a[i] + n), kCodeModulus));
  } else {
    for (int i = 0; i < w; ++i)
      o[i] = static_cast<std::uint8_t>(
          WrapCode(true, static_cast<std::int16_t>(plain[i] + key[i] + (i + 1) + n), kCodeModulus));
  }
}

void DecryptField(std::string_view cipher, std::int32_t n, std::string_view salt, std::int16_t s, std::int16_t w,
                  std::span<char> out) {
  const std::uint8_t* c = Bytes(cipher);
  const std::uint8_t* key = KeyCodes(s);
  auto* o = reinterpret_cast<std::uint8_t*>(out.data());
  if (w <= kSaltLength) {
    const std::uint8_t* a = Bytes(salt);
    for (int i = 0; i < w; ++i)
      o[i] = static_cast<std::uint8_t>(
          WrapCode(false, static_cast<std::int16_t>(c[i] - (key[i] + a[i] + n)), kCodeModulus));
  } else {
    for (int i = 0; i < w; ++i)
      o[i] = static_cast<std::uint8_t>(
          WrapCode(false, static_cast<std::int16_t>(c[i] - (key[i] + (i + 1) + n)), kCodeModulus));
  }
}

}  // namespace keyloft
