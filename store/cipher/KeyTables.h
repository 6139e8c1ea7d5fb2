#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "store/cipher/KeyAlphabet.h"

namespace keyloft {

inline constexpr int kKeyCount = 1000;
inline constexpr int kNotesKeyLength = 3000;
inline constexpr int kFieldKeyLength = 900;
inline constexpr std::size_t kKeyTableFileSize =
    static_cast<std::size_t>(kKeyCount) * (kNotesKeyLength + kFieldKeyLength);
// A file of this name in the app folder replaces the built-in tables.
inline constexpr char kKeyTableFileName[] = "keytable.bin";

// The two key tables: `Cipher_Notes` (1000 notes keys of 3000 codes) and
// `Cipher_ETC` (1000 field keys of 900 codes), held in the layout of the key
// table file: notes keys 0 to 999, then field keys 0 to 999.
class KeyTables {
 public:
  // The project's own tables, made from a fixed seed: the same on every build.
  // They are constant data of the program, so using them costs nothing at start.
  static const KeyTables& BuiltIn();
  // Fresh tables from the operating system's secure random source.
  static KeyTables Random();
  // Reads a key table file; a wrong size or a code outside the alphabet is an
  // error that names the file.
  static KeyTables FromFile(const std::filesystem::path& path);

  std::span<const std::uint8_t, kNotesKeyLength> NotesKey(int index) const;
  std::span<const std::uint8_t, kFieldKeyLength> FieldKey(int index) const;
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  KeyTables(KeyTables&&) = default;
  KeyTables& operator=(KeyTables&&) = default;

  // Writes the tables as a key table file for its owner alone. The file
  // appears whole or not at all; an existing file is never replaced.
  void WriteNewFile(const std::filesystem::path& path) const;

 private:
  explicit KeyTables(std::span<const std::uint8_t> constant) : bytes_(constant) {}
  explicit KeyTables(std::vector<std::uint8_t> owned) : owned_(std::move(owned)), bytes_(owned_) {}

  // Empty for the built-in tables, which are constant data; a move keeps
  // the owned bytes where they are, so bytes_ stays valid.
  std::vector<std::uint8_t> owned_;
  std::span<const std::uint8_t> bytes_;
};

// The tables that the cipher of this process uses: the app folder's key table
// file when there is one, otherwise the built-in tables. An invalid file is an
// error; there is no silent fallback, since records written with other tables
// could not be read by other installations.
void LoadKeyTables(const std::filesystem::path& appFolder);
const KeyTables& ActiveKeyTables();
// An Error unless the app folder holds the tables in use: the very key table
// file that LoadKeyTables read there, or none while the built-in tables are
// in use. Checked under the installation lock before every write, so that
// no process writes users with tables that its installation no longer holds.
void CheckKeyTablesInUseAt(const std::filesystem::path& appFolder);
// Counts the calls of LoadKeyTables, each of which may replace the active
// tables, so that what is derived from them can tell when it is out of date.
std::uint64_t ActiveKeyTablesGeneration();

}  // namespace keyloft
