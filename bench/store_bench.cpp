// The record store against the plain file operations it is built on, at
// 10,000 account records in one user file:
//   reading and deciphering every record  vs  reading the file,
//   DeleteRecord of record 2              vs  copying the file with a flush.
// scripts/bench.sh compares them.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/OsFile.h"
#include "store/database.h"

namespace {

using keyloft::Database;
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

  void Restore(const fs::path& target) const { Copy(original, target); }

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
    File in(f.original, File::Access::Read);
    benchmark::DoNotOptimize(in.ReadAt(0, buffer));
  }
}

void ReadAllRecords(benchmark::State& state) {
  auto& f = Shared();
  keyloft::bench::TimeReadAndKeep(state, f.db, f.original, 1, kAccounts + 1);
}

void CopyWithFlush(benchmark::State& state) {
  auto& f = Shared();
  const fs::path target = f.db.DbFolder() / "copy";
  for (auto _ : state) Fixture::Copy(f.original, target);
}

void DeleteRecord2(benchmark::State& state) {
  auto& f = Shared();
  const fs::path target = f.db.UserFile(0);
  for (auto _ : state) {
    state.PauseTiming();
    f.Restore(target);
    state.ResumeTiming();
    const keyloft::os::InstallationLock lock(f.db.DbFolder());
    f.db.DeleteRecord(lock, target, 2);
  }
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ReadAllRecords)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(CopyWithFlush)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DeleteRecord2)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  keyloft::bench::KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
