// The record store against the plain file operations it is built on, at
// 10,000 account records in one user file:
//   reading and deciphering every record    vs  reading the file,
//   DeleteRecord of record 2                vs  a crash-safe copy of the file,
//   replacing record 2 (WriteRecord)        vs  the same copy;
// and, shown alone, the key derivation of a seal and the sealing of the
// classic user file. scripts/bench.sh compares them. Only the operation is
// timed; before each one, the file it reads is put in the page-cache state
// of ReadIntoPageCache (on the disk, dropped from the cache, read back
// whole).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "login/UserSealing.h"
#include "platform/OsFile.h"
#include "store/database.h"

namespace {

using keyloft::Database;
using keyloft::bench::ReadIntoPageCache;
using keyloft::bench::SecondsOf;
using keyloft::os::File;
namespace fs = std::filesystem;

constexpr int kAccounts = 10'000;
constexpr std::size_t kCopyChunk = 256 * keyloft::kRecordSize;

struct Fixture {
  Fixture() : folder(fs::temp_directory_path() / "keyloft-bench"), db(folder) {
    fs::remove_all(folder);
    fs::create_directories(db.DbFolder());
    original = folder / "original";
    keyloft::bench::WriteUserFileWithAccounts(db, original, kAccounts);
  }
  ~Fixture() { fs::remove_all(folder); }

  static void Copy(const fs::path& from, const fs::path& to) {
    File in(from, File::Access::Read);
    File out(to, File::Access::Replace);
    std::vector<std::uint8_t> chunk(kCopyChunk);
    std::int64_t offset = 0;
    while (std::size_t n = in.ReadAt(offset, chunk)) {
      out.WriteAt(offset, {chunk.data(), n});
      offset += static_cast<std::int64_t>(n);
    }
    out.Flush();
  }

  // The least a rewrite that survives a crash does: the copy goes to a temp
  // file beside the target and reaches the disk, takes the target's place in
  // one rename, and the rename reaches the disk.
  static void SafeCopy(const fs::path& from, const fs::path& to) {
    const fs::path temp = to.parent_path() / (to.filename().string() + ".tmp-bench");
    Copy(from, temp);
    keyloft::os::RenameReplacing(temp, to);
    keyloft::os::FlushFolder(to.parent_path());
  }

  fs::path folder;
  Database db;
  fs::path original;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void PlainRead(benchmark::State& state) {
  auto& f = Shared();
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(fs::file_size(f.original)));
  for (auto _ : state) {
    ReadIntoPageCache(f.original);
    state.SetIterationTime(SecondsOf([&] {
      File in(f.original, File::Access::Read);
      benchmark::DoNotOptimize(in.ReadAt(0, buffer));
    }));
  }
}

// Keeps every record's texts, as a caller that lists them does; they are
// freed after the timing.
void ReadAllRecords(benchmark::State& state) {
  auto& f = Shared();
  for (auto _ : state) {
    ReadIntoPageCache(f.original);
    std::vector<keyloft::RecordTexts> kept;
    state.SetIterationTime(SecondsOf([&] { kept = keyloft::bench::ReadAndKeep(f.db, f.original, 1, kAccounts + 1); }));
    benchmark::DoNotOptimize(kept.data());
  }
}

void SafeCopy(benchmark::State& state) {
  auto& f = Shared();
  const fs::path target = f.db.DbFolder() / "copy";
  for (auto _ : state) {
    ReadIntoPageCache(f.original);
    state.SetIterationTime(SecondsOf([&] { Fixture::SafeCopy(f.original, target); }));
  }
}

// Times `change(lock, db, file)` on a fresh copy of the original user file,
// read into the page cache, under the installation lock.
template <typename Change>
void TimeOnFreshCopy(benchmark::State& state, Change change) {
  auto& f = Shared();
  const fs::path target = f.db.UserFile(0);
  for (auto _ : state) {
    Fixture::Copy(f.original, target);
    ReadIntoPageCache(target);
    const keyloft::os::InstallationLock lock(f.db.DbFolder());
    state.SetIterationTime(SecondsOf([&] { change(lock, f.db, target); }));
  }
}

void DeleteRecord2(benchmark::State& state) {
  TimeOnFreshCopy(state, [](const auto& lock, auto& db, const fs::path& file) { db.DeleteRecord(lock, file, 2); });
}

void ReplaceRecord2(benchmark::State& state) {
  auto& f = Shared();
  const fs::path target = f.db.UserFile(0);
  Fixture::Copy(f.original, target);
  int edits = 0;
  for (auto _ : state) {
    const std::string n = std::to_string(++edits);
    const keyloft::Fields fields = {"Account 1, edit " + n,      "user1@example.org", "p4ssw0rd-" + n,
                                    "https://site1.example.org", "mail1@example.org", "Notes, edit " + n};
    ReadIntoPageCache(target);
    const keyloft::os::InstallationLock lock(f.db.DbFolder());
    state.SetIterationTime(SecondsOf([&] { f.db.WriteRecord(lock, fields, target, 2); }));
  }
}

// Sealing a classic user: one key derivation at the costs a new seal gets,
// every account sealed, the file rewritten through one rename.
void SealUser(benchmark::State& state) {
  TimeOnFreshCopy(state,
                  [](const auto& lock, auto& db, const fs::path& file) { keyloft::SealUserFile(lock, db, file); });
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(ReadAllRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(SafeCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(DeleteRecord2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(ReplaceRecord2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(SealUser)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  keyloft::bench::KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
