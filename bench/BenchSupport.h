#pragma once

// What the benchmark programs share: user files written as the store writes
// them, and the timing of a read that keeps every record.
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// Times reading records first to last through the store, keeping every
// record's texts. The texts are freed with the timing paused, as the login
// benchmark frees its window: what is timed is the read.
inline void TimeReadAndKeep(benchmark::State& state, Database& db, const std::filesystem::path& file,
                            std::int32_t first, std::int32_t last) {
  for (auto _ : state) {
    std::vector<RecordTexts> kept = ReadAndKeep(db, file, first, last);
    benchmark::DoNotOptimize(kept.data());
    state.PauseTiming();
    kept = {};
    state.ResumeTiming();
  }
}

}  // namespace keyloft::bench
