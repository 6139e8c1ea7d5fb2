// The record store against the plain file operations it is built on, at
// 10,000 account records in one user file:
//   reading and deciphering every record  vs  reading the file,
//   DeleteRecord of record 2              vs  copying the file with a flush.
// After the runs it prints both ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "OsFile.h"
#include "database.h"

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
    // A hundred distinct accounts, repeated: every record is self-contained.
    db.WriteRecord({"hint", "bench user", "password", "", "", ""}, original, 0);
    for (int i = 1; i <= 100; ++i)
      db.WriteRecord({"Account " + std::to_string(i), "user" + std::to_string(i) + "@example.org",
                      "p4ssw0rd-" + std::to_string(i * 7919), "mail" + std::to_string(i) + "@example.org",
                      "https://site" + std::to_string(i) + ".example.org", std::string(40 + i, 'n')},
                     original, i + 1);
    std::string bytes(101 * keyloft::kRecordSize, '\0');
    File(original, File::Access::Read).ReadAt(0, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
    std::string full = bytes.substr(0, keyloft::kRecordSize);
    for (int i = 0; i < kAccounts / 100; ++i) full += bytes.substr(keyloft::kRecordSize);
    File out(original, File::Access::Replace);
    out.WriteAt(0, {reinterpret_cast<const std::uint8_t*>(full.data()), full.size()});
    out.Flush();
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
  for (auto _ : state) benchmark::DoNotOptimize(f.db.ReadRecords(f.original, 1, kAccounts + 1));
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
    f.db.DeleteRecord(target, 2);
  }
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ReadAllRecords)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(CopyWithFlush)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DeleteRecord2)->Unit(benchmark::kMillisecond)->Iterations(20);

// Prints as usual and keeps each benchmark's real time per iteration: the
// median when the runs are repeated (it comes after the single runs, so it
// wins), otherwise the time of the run. Mean, deviation and the like are not
// times of a run and are left out.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b, double goal) {
    if (!reporter.times.count(a) || !reporter.times.count(b)) return;
    const double r = reporter.times[a] / reporter.times[b];
    std::printf("%-15s / %-14s = %5.2f  (goal: at most %.0f)\n", a, b, r, goal);
  };
  std::printf("\n");
  ratio("ReadAllRecords", "PlainRead", 3);
  ratio("DeleteRecord2", "CopyWithFlush", 2);
  benchmark::Shutdown();
}
