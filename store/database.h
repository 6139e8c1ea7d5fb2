#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "store/RecordTexts.h"
#include "store/cipher/RecordCodec.h"
#include "store/cipher/SaltGenerator.h"

namespace keyloft {

struct Record {
  std::array<char, kSaltLength> salt;  // the salt bytes as stored
  Fields fields;                       // deciphered and trimmed of spaces
  const std::string& Field(int n) const { return fields[static_cast<std::size_t>(n - 1)]; }
};

// The record store of one installation: the user files in the app folder's
// `db` folder, each a sequence of 3800-byte records, and the `id` file that
// remembers the last user. Every operation opens, finishes and closes its
// file; failures are keyloft::Error values, and nothing is shown to the user.
// Every operation that changes a user file or the `id` file takes the
// installation lock, which the caller holds.
class Database {
 public:
  explicit Database(std::filesystem::path appFolder);

  const std::filesystem::path& AppFolder() const { return appFolder_; }
  const std::filesystem::path& DbFolder() const { return dbFolder_; }
  std::filesystem::path UserFile(std::int32_t userNumber) const;
  std::filesystem::path IdFile() const;
  // The numbers of the entries in the `db` folder named as user files (a user
  // number in decimal digits, without sign, leading zero or extension),
  // rising: folders, links and other entries that are no user file hold
  // their number too.
  std::vector<std::int32_t> UserFileNumbers() const;

  // Reads and deciphers record r (from 1) into CurrentRecord. A missing file,
  // a record beyond the end and a partial trailing record are errors.
  const Record& ReadRecord(const std::filesystem::path& path, std::int32_t r);
  // Reads records first to last in one pass, each as ReadRecord would, and
  // hands them to `take` in order: the salt as stored, valid during the call,
  // and the texts, which `take` may keep. CurrentRecord holds the last one
  // afterwards.
  using TakeRecord = std::function<void(std::string_view salt, RecordTexts&& texts)>;
  void ReadRecords(const std::filesystem::path& path, std::int32_t first, std::int32_t last, const TakeRecord& take);
  const Record& CurrentRecord() const { return current_; }
  // Deciphers the 3800 bytes of a record that were read from a user file
  // already, as ReadRecord does after its read, but leaves CurrentRecord
  // alone.
  static Record Decipher(std::string_view stored);

  // Enciphers the fields under a fresh salt and writes them as record r. The
  // app folder must hold the key tables in use (CheckKeyTablesInUseAt).
  // Texts longer than their field are cut; a character Windows-1252 cannot
  // hold is an error. No failure and no crash leaves a mix of old and new:
  // - r = 0 makes a new file with this record alone, and is an error when the
  //   file exists. The file appears whole or not at all: the record goes to a
  //   private temp file that is renamed to the new name.
  // - r one past the last record appends it; a failed append cuts the file
  //   back to its records.
  // - any other r replaces record r; the file is written anew beside itself
  //   and takes its place in one rename, record 1 under a fresh salt.
  void WriteRecord(const os::InstallationLock& held, const Fields& fields, const std::filesystem::path& path,
                   std::int32_t r);

  // Removes record k; the records behind it move up, each enciphered anew
  // (the app folder must hold the key tables in use). The new content goes to
  // a private temp file, reaches the disk, and then replaces the user file in
  // one atomic rename.
  void DeleteRecord(const os::InstallationLock& held, const std::filesystem::path& path, std::int32_t k);

  // Writes every record of the file anew, with the fields change(r, fields)
  // gives for record r (from 1) under a fresh salt (the app folder must hold
  // the key tables in use). As in DeleteRecord, the file is replaced in one
  // rename: a crash or a failure of `change` leaves it as it was.
  using ChangeFields = std::function<Fields(std::int32_t r, Fields&& fields)>;
  void RewriteRecords(const os::InstallationLock& held, const std::filesystem::path& path, const ChangeFields& change);

  // Appends the records behind the last one, in order, in one rewrite of the
  // file: as in DeleteRecord, a crash or a failure leaves the file as it was
  // or with every record appended, and record 1 gets a fresh salt. A text
  // longer than its field is cut; a character Windows-1252 cannot hold is an
  // error before anything is written.
  void AppendRecords(const os::InstallationLock& held, const std::filesystem::path& path,
                     const std::vector<Fields>& records);

  // Deletes user file p (at `path`) of n and moves the later files down by one.
  void DeleteUserFile(const os::InstallationLock& held, const std::filesystem::path& path, std::int32_t p,
                      std::int32_t n);

  // Writes the user number into the `id` file (4 bytes, least significant first).
  void SaveLastUser(const os::InstallationLock& held, std::int32_t userNumber);
  // Reads the `id` file; a missing one is created empty, and an empty one reads as 0.
  std::int32_t LoadLastUser(const os::InstallationLock& held);

  // True for a file that looks like what this store writes: at least one
  // whole record, the first with a salt of key codes and no byte 0 (stored
  // codes are 1 to 255). Stray files of other kinds fail; so does a file that
  // cannot be opened.
  static bool IsRecordFile(const std::filesystem::path& path);
  // An append cut off by a killed process can leave part of a record at the
  // end of a file; it never was a record, and this removes it. A file of less
  // than one record is left alone.
  static void CutPartialRecord(const os::InstallationLock& held, const std::filesystem::path& path);

 private:
  // Who may use the files this store creates: as the `db` folder says.
  os::Sharing FileSharing() const;

  std::filesystem::path appFolder_;
  std::filesystem::path dbFolder_;
  Record current_;
  SaltGenerator salts_;
};

// The first record of every user file, the user record, has fields 4 to 6
// empty, or, for a sealed user, the seal's tag and header in fields 4 and 5:
// either deciphers as such only under the key tables that wrote it.
// True when `first` fails that test, that is, when its file was written with
// other key tables than the ones in use (another key table file, or none).
bool WrittenWithOtherKeyTable(const Record& first);

}  // namespace keyloft
