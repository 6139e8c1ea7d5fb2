#include "store/CodePage.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/Error.h"

namespace keyloft {
namespace {

// Unicode code points of the codes 128 to 159; the undefined codes map to
// the C1 control character of the same number.
constexpr std::array<char32_t, 32> kHighCodes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t kUnstorableCode255 = 0x00FF;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads one UTF-8 sequence at `pos` into `c`; false for malformed input.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& c) {
  auto lead = static_cast<unsigned char>(s[pos]);
  std::size_t extra = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, min = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, min = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, min = 0x10000, c = lead & 0x07;
  } else {
    return false;
  }
  if (s.size() - pos <= extra) return false;
  for (std::size_t i = 1; i <= extra; ++i) {
    auto next = static_cast<unsigned char>(s[pos + i]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  pos += extra + 1;
  return true;
}

int Cp1252Code(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFE)) return static_cast<int>(c);
  for (std::size_t i = 0; i < kHighCodes.size(); ++i)
    if (kHighCodes[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

std::string Describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string shown;
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
    shown = "\"";
    AppendUtf8(shown, c);
    shown += "\" ";
  }
  return shown + "(" + code + ")";
}

// Whether every byte is below 128, so the text reads the same in UTF-8.
// Eight bytes are looked at a time, all of them without stopping early; the
// last eight may overlap the words before them.
bool IsAscii(std::string_view bytes) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  if (bytes.size() < kWord) {
    unsigned char all = 0;
    for (char b : bytes) all |= static_cast<unsigned char>(b);
    return all < 0x80;
  }
  const auto word = [&](std::size_t at) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes.data() + at, kWord);
    return w;
  };
  std::uint64_t all = word(bytes.size() - kWord);
  for (std::size_t at = 0; at + kWord <= bytes.size(); at += kWord) all |= word(at);
  return (all & 0x8080808080808080ull) == 0;
}

}  // namespace

std::string ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = 0;
    if (!DecodeUtf8(utf8, pos, c)) throw Error(kErrInvalidArgument, "The text is not valid UTF-8.");
    int code = c == kUnstorableCode255 ? -1 : Cp1252Code(c);
    if (code < 0) throw Error(kErrInvalidArgument, "The character " + Describe(c) + " cannot be stored.");
    out += static_cast<char>(code);
  }
  return out;
}

void AppendFromCp1252(std::string& out, std::string_view bytes) {
  if (IsAscii(bytes)) {
    out += bytes;
    return;
  }
  out.reserve(out.size() + bytes.size());
  for (char b : bytes) {
    auto code = static_cast<unsigned char>(b);
    AppendUtf8(out, code >= 0x80 && code < 0xA0 ? kHighCodes[code - 0x80] : code);
  }
}

}  // namespace keyloft
