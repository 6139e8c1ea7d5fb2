/*
 * Provides the key tables that ciphering draws its notes and field keys from. Tables come from a
 * fixed seeded generator, from the platform's secure random bytes, or from a file that must have
 * the exact size and hold only key codes. Both generated kinds map random bytes onto the alphabet
 * of key codes without bias. A loaded table set, when present, takes the place of the built-in
 * one, and every load bumps a generation number so that caches of derived data can tell the tables
 * have changed.
 */
#include "store/KeyTables.h"

#include <array>
#include <memory>
#include <string>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"

namespace keyloft {
namespace {

constexpr std::array<std::uint8_t, kKeyAlphabetSize> MakeAlphabet() {
  std::array<std::uint8_t, kKeyAlphabetSize> codes{};
  std::size_t next = 0;
  // Codes are gathered in ascending order from 1, so code 0 is never in the alphabet and each
  // index always maps to the same code.
  for (int c = 1; c <= 255; ++c)
    if (IsKeyCode(static_cast<std::uint8_t>(c))) codes[next++] = static_cast<std::uint8_t>(c);
  return codes;
}
constexpr auto kAlphabet = MakeAlphabet();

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

// Fills `out` with alphabet codes, each equally likely: random bytes of 248
// and above are drawn again.
template <typename NextBytes>
void FillFromAlphabet(std::vector<std::uint8_t>& out, NextBytes next) {
  std::array<std::uint8_t, 4096> pool{};
  std::size_t used = pool.size();
  for (auto& code : out) {
    for (;;) {
      // Unused pool bytes carry over to the next code; the pool is refilled only once all of it
      // has been drawn.
      if (used == pool.size()) {
        next(std::span<std::uint8_t>(pool));
        used = 0;
      }
      std::uint8_t b = pool[used++];
      // Skipping a byte rather than reducing it modulo the alphabet size keeps each code equally
      // likely.
      if (b < kKeyAlphabetSize) {
        code = kAlphabet[b];
        break;
      }
    }
  }
}

constexpr std::uint64_t kBuiltInSeed = 0x4B65796C6F667431ull;

std::unique_ptr<KeyTables>& LoadedTables() {
  static std::unique_ptr<KeyTables> tables;
  return tables;
}

std::uint64_t loadedGeneration = 0;

}  // namespace

std::uint8_t KeyAlphabetCode(unsigned index) { return kAlphabet[index]; }

const KeyTables& KeyTables::BuiltIn() {
  static const KeyTables tables = [] {
    std::vector<std::uint8_t> bytes(kKeyTableFileSize);
    SplitMix64 generator(kBuiltInSeed);
    FillFromAlphabet(bytes, [&](std::span<std::uint8_t> pool) {
      // The pool size is a multiple of eight, and each word is split low byte first by shifting,
      // so the built-in tables come out the same whatever the machine's byte order.
      for (std::size_t i = 0; i < pool.size(); i += 8) {
        std::uint64_t word = generator.Next();
        for (std::size_t j = 0; j < 8; ++j) pool[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
      }
    });
    return KeyTables(std::move(bytes));
  }();
  return tables;
}

KeyTables KeyTables::Random() {
  std::vector<std::uint8_t> bytes(kKeyTableFileSize);
  FillFromAlphabet(bytes, [](std::span<std::uint8_t> pool) { os::SecureRandomBytes(pool); });
  return KeyTables(std::move(bytes));
}

KeyTables KeyTables::FromFile(const std::filesystem::path& path) {
  os::File file(path, os::File::Access::Read);
  const std::string name = "The key table file \"" + os::PathText(path) + "\"";
  if (file.Size() != static_cast<std::int64_t>(kKeyTableFileSize))
    throw Error(kErrInvalidFileFormat, name + " must be exactly " + std::to_string(kKeyTableFileSize) +
                                           " bytes long, but it has " + std::to_string(file.Size()) + ".");
  std::vector<std::uint8_t> bytes(kKeyTableFileSize);
  if (file.ReadAt(0, bytes) != bytes.size()) throw Error(kErrPastEndOfFile, name + " could not be read whole.");
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!IsKeyCode(bytes[i]))
      throw Error(kErrInvalidFileFormat, name + " holds the code " + std::to_string(bytes[i]) + " at byte " +
                                             std::to_string(i) + ", which is not a key code.");
  return KeyTables(std::move(bytes));
}

std::span<const std::uint8_t, kNotesKeyLength> KeyTables::NotesKey(int index) const {
  return std::span<const std::uint8_t, kNotesKeyLength>(
      bytes_.data() + static_cast<std::size_t>(index) * kNotesKeyLength, kNotesKeyLength);
}

std::span<const std::uint8_t, kFieldKeyLength> KeyTables::FieldKey(int index) const {
  // Field keys start after all the notes keys: for index 0 they begin at kKeyCount times
  // kNotesKeyLength.
  constexpr std::size_t kFieldKeysStart = static_cast<std::size_t>(kKeyCount) * kNotesKeyLength;
  return std::span<const std::uint8_t, kFieldKeyLength>(
      bytes_.data() + kFieldKeysStart + static_cast<std::size_t>(index) * kFieldKeyLength, kFieldKeyLength);
}

void KeyTables::WriteNewFile(const std::filesystem::path& path) const {
  os::TempFile temp(path, os::Sharing::Owner);
  temp.file().WriteAt(0, bytes_);
  temp.MoveToNewTarget();
}

void LoadKeyTables(const std::filesystem::path& appFolder) {
  try {
    LoadedTables() = std::make_unique<KeyTables>(KeyTables::FromFile(appFolder / kKeyTableFileName));
  } catch (const Error& e) {
    // Only a missing file falls back to the built-in tables; any other error leaves the loaded
    // tables and the generation as they were.
    if (e.number() != kErrFileNotFound) throw;
    LoadedTables().reset();
  }
  // Bumped on a fallback too, so data cached for the previous tables is made again.
  ++loadedGeneration;
}

const KeyTables& ActiveKeyTables() {
  const auto& loaded = LoadedTables();
  return loaded ? *loaded : KeyTables::BuiltIn();
}

std::uint64_t ActiveKeyTablesGeneration() { return loadedGeneration; }

}  // namespace keyloft
