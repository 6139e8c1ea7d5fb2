#pragma once

// What the benchmark programs share: user files written as the store writes
// them, a read that keeps every record, and the page-cache state of a file
// before a timed run.
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "store/cipher/RecordCodec.h"
#include "store/cipher/SaltGenerator.h"
#include "store/database.h"

namespace keyloft::bench {

// Lets the process keep the memory that an iteration frees for the next one,
// as a program that runs on does, rather than hand it back to the system at
// once and fault it in again in the next iteration: on a virtual machine a
// page fault can cost more than the work measured (about 17 us per page on
// the development machine), which would swamp every figure that allocates.
inline void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

// Writes a user file as the store writes one, record by record: the user
// record (password "password") and `accounts` account records, each with its
// own texts under its own fresh salt, so that every key index occurs. The
// account records go through the store's cipher into one buffer that is
// written with one flush, not one flush per record.
inline void WriteUserFileWithAccounts(Database& db, const std::filesystem::path& file, int accounts) {
  db.WriteRecord(os::InstallationLock(db.DbFolder()), {"hint", "bench user", "password", "", "", ""}, file, 0);
  SaltGenerator salts;
  std::vector<std::uint8_t> records(static_cast<std::size_t>(accounts) * kRecordSize);
  for (int i = 1; i <= accounts; ++i) {
    const std::string n = std::to_string(i);
    const Fields texts = {"Account " + n,
                          "user" + n + "@example.org",
                          "p4ssw0rd-" + std::to_string(i * 7919),
                          "https://site" + n + ".example.org",
                          "mail" + n + "@example.org",
                          "Notes on account " + n + ": " + std::string(static_cast<std::size_t>(20 + i % 101), 'n')};
    const PlainFields plain = {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
    EncipherRecord(salts.Next(), plain,
                   reinterpret_cast<char*>(records.data()) + static_cast<std::size_t>(i - 1) * kRecordSize);
  }
  os::File out(file, os::File::Access::ReadWrite);
  out.WriteAt(kRecordSize, records);
  out.Flush();
}

// Writes user files 0 to count - 1 in the app folder of `db`, each of a
// user record alone ("user N", password "password N") under its own fresh
// salt, as the store writes them, but without a flush each.
inline void WriteUserFiles(const Database& db, int count) {
  SaltGenerator salts;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    const std::string hint = "hint " + n, name = "user " + n, password = "password " + n;
    std::vector<std::uint8_t> record(kRecordSize);
    EncipherRecord(salts.Next(), {hint, name, password, "", "", ""}, reinterpret_cast<char*>(record.data()));
    os::File(db.UserFile(i), os::File::Access::CreateNew).WriteAt(0, record);
  }
}

// Reads records first to last through the store and keeps every record's
// texts, as a caller that lists them does.
inline std::vector<RecordTexts> ReadAndKeep(Database& db, const std::filesystem::path& file, std::int32_t first,
                                            std::int32_t last) {
  std::vector<RecordTexts> kept;
  kept.reserve(static_cast<std::size_t>(last - first + 1));
  db.ReadRecords(file, first, last, [&](std::string_view, RecordTexts&& texts) { kept.push_back(std::move(texts)); });
  return kept;
}

// Puts a file in the page-cache state every timed read here starts from:
// its changes written out (sync_file_range, which makes the cached pages
// clean without a flush of the disk's own cache, as fsync would do at some
// milliseconds a file), dropped from the cache (POSIX_FADV_DONTNEED) and read
// back whole, so that all of it is in the cache, as after a first read of the
// file from the disk.
inline void ReadIntoPageCache(const std::filesystem::path& file) {
  const auto fail = [&](int error) { throw std::system_error(error, std::generic_category(), file.string()); };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno);
  constexpr unsigned kWriteOut = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  int error = ::sync_file_range(fd, 0, 0, kWriteOut) == 0 ? ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) : errno;
  std::vector<char> chunk(1 << 20);
  ssize_t n = 0;
  while (error == 0 && (n = ::read(fd, chunk.data(), chunk.size())) > 0) {
  }
  if (n < 0) error = errno;
  ::close(fd);
  if (error != 0) fail(error);
}

// Runs `work` and gives the seconds it took, for benchmarks that time part of
// an iteration (UseManualTime).
template <typename Work>
double SecondsOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace keyloft::bench
