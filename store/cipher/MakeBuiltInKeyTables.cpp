// Makes the built-in key tables at build time and writes them as C++ source
// that defines BuiltInKeyTableBytes (store/cipher/BuiltInKeyTables.h): one
// string literal, which compilers turn into constant data quickly, where a
// list of 3.9 million numbers would take them long and much memory.
//
// usage: MakeBuiltInKeyTables OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "store/cipher/KeyAlphabet.h"
#include "store/cipher/KeyTables.h"

namespace {

// SplitMix64: a fixed, fully specified generator, so the built-in tables do not
// depend on any standard library's random engines or distributions.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

constexpr std::uint64_t kBuiltInSeed = 0x4B65796C6F667431ull;

std::vector<std::uint8_t> BuiltInTables() {
  std::vector<std::uint8_t> bytes(keyloft::kKeyTableFileSize);
  SplitMix64 generator(kBuiltInSeed);
  keyloft::FillFromAlphabet(bytes, [&](std::span<std::uint8_t> pool) {
    for (std::size_t i = 0; i < pool.size(); i += 8) {
      const std::uint64_t word = generator.Next();
      for (std::size_t j = 0; j < 8; ++j) pool[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
  });
  return bytes;
}

// A code as it stands in a string literal: printable characters as they are,
// every other one as three octal digits, which no following character can
// lengthen.
void AppendCode(std::string& out, std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F && code != '"' && code != '\\' && code != '?') {
    out += static_cast<char>(code);
    return;
  }
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned>(code));
  out += escaped;
}

std::string Source(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kCodesPerLine = 64;
  std::string out =
      "// Made at build time by store/cipher/MakeBuiltInKeyTables.cpp; not to be edited.\n"
      "#include \"store/cipher/BuiltInKeyTables.h\"\n\n"
      "#if defined(__GNUC__)\n"
      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
      "#endif\n\n"
      "namespace keyloft {\n"
      "namespace {\n"
      "// One more than the tables for the literal's closing zero, which is not theirs.\n"
      "alignas(64) constexpr std::uint8_t kBytes[kKeyTableFileSize + 1] =\n";
  for (std::size_t line = 0; line < bytes.size(); line += kCodesPerLine) {
    out += "    \"";
    for (std::size_t i = line; i < line + kCodesPerLine && i < bytes.size(); ++i) AppendCode(out, bytes[i]);
    out += "\"\n";
  }
  out +=
      "    ;\n"
      "}  // namespace\n\n"
      "std::span<const std::uint8_t, kKeyTableFileSize> BuiltInKeyTableBytes() {\n"
      "  return std::span<const std::uint8_t, kKeyTableFileSize>(kBytes, kKeyTableFileSize);\n"
      "}\n\n"
      "}  // namespace keyloft\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: MakeBuiltInKeyTables OUTPUT.cpp\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << Source(BuiltInTables());
  out.close();
  if (!out) {
    std::cerr << "MakeBuiltInKeyTables: " << argv[1] << " could not be written\n";
    return 1;
  }
  return 0;
}
