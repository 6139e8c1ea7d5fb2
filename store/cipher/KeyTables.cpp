/*
 * Holds both key tables as one byte vector in file layout, made from the built-in bytes, from
 * secure random codes or from a file. LoadKeyTables sets the tables the process uses: a file's
 * tables when the app folder has one, otherwise none, which ActiveKeyTables answers with the
 * built-in tables. A generation count lets derived data notice a reload. CheckKeyTablesInUseAt
 * compares the file on disk with what was loaded.
 */
#include "store/cipher/KeyTables.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/cipher/BuiltInKeyTables.h"

namespace keyloft {
namespace {

// A null pointer means no file was loaded and the built-in tables are active.
std::unique_ptr<KeyTables>& LoadedTables() {
  static std::unique_ptr<KeyTables> tables;
  return tables;
}

std::uint64_t loadedGeneration = 0;

// True when the file at `path` holds exactly `tables`, or, for no tables,
// when there is no file.
bool FileHolds(const std::filesystem::path& path, const KeyTables* tables) {
  try {
    // A missing file surfaces as kErrFileNotFound from opening it, which the catch turns into a
    // result. Any other error is rethrown.
    const os::File file(path, os::File::Access::Read);
    if (!tables || file.Size() != static_cast<std::int64_t>(kKeyTableFileSize)) return false;
    std::vector<std::uint8_t> bytes(kKeyTableFileSize);
    return file.ReadAt(0, bytes) == bytes.size() && std::equal(bytes.begin(), bytes.end(), tables->Bytes().begin());
  } catch (const Error& e) {
    if (e.number() != kErrFileNotFound) throw;
    return !tables;
  }
}

}  // namespace

const KeyTables& KeyTables::BuiltIn() {
  static const KeyTables tables(BuiltInKeyTableBytes());
  return tables;
}

KeyTables KeyTables::Random() {
  std::vector<std::uint8_t> bytes(kKeyTableFileSize);
  // 3,900,000 codes, each drawn uniformly from the key alphabet.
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
  // Every byte must be a key code, and the error names the first byte that is not.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!IsKeyCode(bytes[i]))
      throw Error(kErrInvalidFileFormat, name + " holds the code " + std::to_string(bytes[i]) + " at byte " +
                                             std::to_string(i) + ", which is not a key code.");
  return KeyTables(std::move(bytes));
}

std::span<const std::uint8_t, kNotesKeyLength> KeyTables::NotesKey(int index) const {
  // The index is not checked; it must lie in 0 to 999. For example, index 2 covers bytes 6000 to
  // 8999.
  return std::span<const std::uint8_t, kNotesKeyLength>(
      bytes_.data() + static_cast<std::size_t>(index) * kNotesKeyLength, kNotesKeyLength);
}

std::span<const std::uint8_t, kFieldKeyLength> KeyTables::FieldKey(int index) const {
  // The field keys start after the 3,000,000 bytes of notes keys, so field key 1 begins at byte
  // 3,000,900.
  constexpr std::size_t kFieldKeysStart = static_cast<std::size_t>(kKeyCount) * kNotesKeyLength;
  return std::span<const std::uint8_t, kFieldKeyLength>(
      bytes_.data() + kFieldKeysStart + static_cast<std::size_t>(index) * kFieldKeyLength, kFieldKeyLength);
}

void KeyTables::WriteNewFile(const std::filesystem::path& path) const {
  os::TempFile temp(path, os::Sharing::Owner);
  // The whole byte vector is written to the temporary file before MoveToNewTarget puts it at
  // `path`.
  temp.file().WriteAt(0, bytes_);
  temp.MoveToNewTarget();
}

void LoadKeyTables(const std::filesystem::path& appFolder) {
  try {
    // When FromFile throws any error other than a missing file, the assignment does not happen.
    // The old tables and the generation stay as they were.
    LoadedTables() = std::make_unique<KeyTables>(KeyTables::FromFile(appFolder / kKeyTableFileName));
  } catch (const Error& e) {
    if (e.number() != kErrFileNotFound) throw;
    LoadedTables().reset();
  }
  // A missing file also counts as a load, because it may switch from file tables back to the
  // built-in ones.
  ++loadedGeneration;
}

const KeyTables& ActiveKeyTables() {
  const auto& loaded = LoadedTables();
  return loaded ? *loaded : KeyTables::BuiltIn();
}

// Throws when the disk no longer matches the loaded state: a loaded file that has changed, been
// cut or been removed, or a file that appeared when none was loaded.
void CheckKeyTablesInUseAt(const std::filesystem::path& appFolder) {
  const auto path = appFolder / kKeyTableFileName;
  const auto& loaded = LoadedTables();
  if (FileHolds(path, loaded.get())) return;
  throw Error(kErrPathFileAccess,
              loaded ? "The key table file \"" + os::PathText(path) +
                           "\" no longer holds the key tables Keyloft read when it started. Nothing was written: "
                           "users written now could not be read there. Please close Keyloft and start it again."
                     : "The key table file \"" + os::PathText(path) +
                           "\" was made after Keyloft started. Nothing was written: users written now could not be "
                           "read with it. Please close Keyloft and start it again.");
}

std::uint64_t ActiveKeyTablesGeneration() { return loadedGeneration; }

}  // namespace keyloft
