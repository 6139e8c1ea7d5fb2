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

// Writes `c` in UTF-8 at `to` (up to four bytes) and returns where it ends.
char* PutUtf8(char* to, char32_t c) {
  if (c < 0x80) {
    *to++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *to++ = static_cast<char>(0xC0 | (c >> 6));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *to++ = static_cast<char>(0xE0 | (c >> 12));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | (c >> 18));
    *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return to;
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
    char utf8[4];
    shown = "\"" + std::string(utf8, PutUtf8(utf8, c)) + "\" ";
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
  // No character takes fewer bytes in Windows-1252 than in UTF-8.
  std::string out(utf8.size(), '\0');
  char* to = out.data();
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // The common characters first, without a branch that depends on which
    // of them comes: ASCII, and the two-byte ones that Windows-1252 keeps at
    // their own numbers, 160 to 254. Sealed texts mix both at random.
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    const auto next = pos + 1 < utf8.size() ? static_cast<unsigned char>(utf8[pos + 1]) : 0u;
    const unsigned latin = (lead & 0x1Fu) << 6 | (next & 0x3Fu);
    const bool ascii = lead < 0x80;
    const bool twoBytes = (lead & 0xFE) == 0xC2 && (next & 0xC0) == 0x80 && latin >= 0xA0 && latin <= 0xFE;
    if (ascii || twoBytes) {
      *to++ = static_cast<char>(ascii ? lead : latin);
      pos += ascii ? 1 : 2;
      continue;
    }
    char32_t c = 0;
    if (!DecodeUtf8(utf8, pos, c)) throw Error(kErrInvalidArgument, "The text is not valid UTF-8.");
    int code = c == kUnstorableCode255 ? -1 : Cp1252Code(c);
    if (code < 0) throw Error(kErrInvalidArgument, "The character " + Describe(c) + " cannot be stored.");
    *to++ = static_cast<char>(code);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

void AppendFromCp1252(std::string& out, std::string_view bytes) {
  if (IsAscii(bytes)) {
    out += bytes;
    return;
  }
  // A character takes at most three bytes in UTF-8 (the euro sign).
  const std::size_t start = out.size();
  out.resize(start + 3 * bytes.size());
  char* to = out.data() + start;
  for (char b : bytes) {
    const auto code = static_cast<unsigned char>(b);
    if (code >= 0x80 && code < 0xA0) {
      to = PutUtf8(to, kHighCodes[code - 0x80]);
      continue;
    }
    // ASCII takes one byte, 160 to 255 two: both bytes are written, and the
    // end moves by one or two, without a branch that depends on which comes.
    const bool ascii = code < 0x80;
    to[0] = static_cast<char>(ascii ? code : (0xC0 | code >> 6));
    to[1] = static_cast<char>(0x80 | (code & 0x3F));
    to += ascii ? 1 : 2;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace keyloft
