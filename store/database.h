#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/RecordCodec.h"
#include "store/SaltGenerator.h"

namespace keyloft {

// The six texts of a record in the program's own strings (UTF-8); field n at
// index n - 1. User record: 1 hint, 2 user name, 3 password, 4 to 6 empty.
// Account record: 1 title, 2 user name, 3 password, 4 website, 5 e-mail, 6 notes.
using Fields = std::array<std::string, kFieldCount>;

struct Record {
  std::array<char, kSaltLength> salt;  // the salt bytes as stored
  Fields fields;                       // deciphered and trimmed of spaces
  const std::string& Field(int n) const { return fields[static_cast<std::size_t>(n - 1)]; }
};

// The record store of one installation: the user files in the app folder's
// `db` folder, each a sequence of 3800-byte records, and the `id` file that
// remembers the last user. Every operation opens, finishes and closes its
// file; failures are keyloft::Error values, and nothing is shown to the user.
class Database {
 public:
  explicit Database(std::filesystem::path appFolder);

  const std::filesystem::path& AppFolder() const { return appFolder_; }
  std::filesystem::path DbFolder() const;
  std::filesystem::path UserFile(std::int32_t userNumber) const;
  std::filesystem::path IdFile() const;
  std::filesystem::path TempFile() const;

  // Reads and deciphers record r (from 1) into CurrentRecord. A missing file,
  // a record beyond the end and a partial trailing record are errors.
  const Record& ReadRecord(const std::filesystem::path& path, std::int32_t r);
  // Reads records first to last in one pass, each as ReadRecord would.
  std::vector<Record> ReadRecords(const std::filesystem::path& path, std::int32_t first, std::int32_t last);
  const Record& CurrentRecord() const { return current_; }

  // Enciphers the fields under a fresh salt and writes them as record r,
  // replacing it or appending it when r is one past the end; r = 0 creates a
  // new user file and is an error when the file exists. Texts longer than
  // their field are cut; a character Windows-1252 cannot hold is an error.
  void WriteRecord(const Fields& fields, const std::filesystem::path& path, std::int32_t r);

  // Removes record k; the records behind it move up. The new content goes to
  // the temp file, reaches the disk, and then replaces the user file in one
  // atomic rename.
  void DeleteRecord(const std::filesystem::path& path, std::int32_t k);

  // Deletes user file p (at `path`) of n and moves the later files down by one.
  void DeleteUserFile(const std::filesystem::path& path, std::int32_t p, std::int32_t n);

  // Writes the user number into the `id` file (4 bytes, least significant first).
  void SaveLastUser(std::int32_t userNumber);
  // Reads the `id` file; a missing one is created empty, and an empty one reads as 0.
  std::int32_t LoadLastUser();

 private:
  std::filesystem::path appFolder_;
  Record current_;
  SaltGenerator salts_;
};

}  // namespace keyloft
