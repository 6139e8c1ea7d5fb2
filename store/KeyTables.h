#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace keyloft {

inline constexpr int kKeyCount = 1000;
inline constexpr int kNotesKeyLength = 3000;
inline constexpr int kFieldKeyLength = 900;
inline constexpr std::size_t kKeyTableFileSize =
    static_cast<std::size_t>(kKeyCount) * (kNotesKeyLength + kFieldKeyLength);
// A file of this name in the app folder replaces the built-in tables.
inline constexpr char kKeyTableFileName[] = "keytable.bin";

// The key alphabet: the 248 codes 1 to 255 without 8, 9, 10, 13, 32, 34 and 39.
inline constexpr int kKeyAlphabetSize = 248;
constexpr bool IsKeyCode(std::uint8_t code) {
  return code != 0 && code != 8 && code != 9 && code != 10 && code != 13 && code != 32 && code != 34 && code != 39;
}
// The code at `index` (0 to 247) of the key alphabet, in rising order.
std::uint8_t KeyAlphabetCode(unsigned index);

// The two key tables: `Cipher_Notes` (1000 notes keys of 3000 codes) and
// `Cipher_ETC` (1000 field keys of 900 codes), held in the layout of the key
// table file: notes keys 0 to 999, then field keys 0 to 999.
class KeyTables {
 public:
  // The project's own tables, made from a fixed seed: the same on every build.
  static const KeyTables& BuiltIn();
  // Fresh tables from the operating system's secure random source.
  static KeyTables Random();
  // Reads a key table file; a wrong size or a code outside the alphabet is an
  // error that names the file.
  static KeyTables FromFile(const std::filesystem::path& path);

  std::span<const std::uint8_t, kNotesKeyLength> NotesKey(int index) const;
  std::span<const std::uint8_t, kFieldKeyLength> FieldKey(int index) const;
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  // Writes the tables as a key table file for its owner alone. The file
  // appears whole or not at all; an existing file is never replaced.
  void WriteNewFile(const std::filesystem::path& path) const;

 private:
  explicit KeyTables(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::vector<std::uint8_t> bytes_;
};

// The tables that the cipher of this process uses: the app folder's key table
// file when there is one, otherwise the built-in tables. An invalid file is an
// error; there is no silent fallback, since records written with other tables
// could not be read by other installations.
void LoadKeyTables(const std::filesystem::path& appFolder);
const KeyTables& ActiveKeyTables();
// Counts the calls of LoadKeyTables, each of which may replace the active
// tables, so that what is derived from them can tell when it is out of date.
std::uint64_t ActiveKeyTablesGeneration();

}  // namespace keyloft
