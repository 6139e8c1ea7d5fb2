#include "store/seal/FieldAlphabet.h"

#include <algorithm>
#include <array>

namespace keyloft::seal {
namespace {

// 188 characters: 188^16 > 2^120, so 16 of them hold 15 bytes.
constexpr unsigned kBase = 188;

constexpr char Symbol(unsigned digit) { return static_cast<char>(digit < 94 ? 33 + digit : 161 + (digit - 94)); }

constexpr int DigitOf(std::uint8_t code) {
  if (code >= 33 && code <= 126) return code - 33;
  if (code >= 161 && code <= 254) return 94 + (code - 161);
  return -1;
}

}  // namespace

std::string ToFieldAlphabet(std::span<const std::uint8_t> bytes) {
  std::string chars;
  chars.reserve(bytes.size() / kAlphabetBlockBytes * kAlphabetBlockChars);
  for (std::size_t b = 0; b + kAlphabetBlockBytes <= bytes.size(); b += kAlphabetBlockBytes) {
    std::array<std::uint8_t, kAlphabetBlockBytes> number;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(b), kAlphabetBlockBytes, number.begin());
    std::array<char, kAlphabetBlockChars> digits;
    // The least significant digit comes first out of the division; it is
    // written last.
    for (std::size_t d = kAlphabetBlockChars; d-- > 0;) {
      unsigned remainder = 0;
      for (auto& byte : number) {
        const unsigned value = remainder << 8 | byte;
        byte = static_cast<std::uint8_t>(value / kBase);
        remainder = value % kBase;
      }
      digits[d] = Symbol(remainder);
    }
    chars.append(digits.begin(), digits.end());
  }
  return chars;
}

std::optional<std::vector<std::uint8_t>> FromFieldAlphabet(std::string_view chars) {
  if (chars.size() % kAlphabetBlockChars != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(chars.size() / kAlphabetBlockChars * kAlphabetBlockBytes);
  for (std::size_t b = 0; b < chars.size() / kAlphabetBlockChars; ++b) {
    const auto block = std::span(bytes).subspan(b * kAlphabetBlockBytes, kAlphabetBlockBytes);
    for (const char c : chars.substr(b * kAlphabetBlockChars, kAlphabetBlockChars)) {
      const int digit = DigitOf(static_cast<std::uint8_t>(c));
      if (digit < 0) return std::nullopt;
      unsigned carry = static_cast<unsigned>(digit);
      for (std::size_t i = kAlphabetBlockBytes; i-- > 0;) {
        const unsigned value = block[i] * kBase + carry;
        block[i] = static_cast<std::uint8_t>(value);
        carry = value >> 8;
      }
      if (carry != 0) return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace keyloft::seal
