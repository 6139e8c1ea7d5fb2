// Logging in to a user with 10,000 accounts until the account window shows
// its filled list, against the store's own read of those 10,000 records.
// After the runs it prints the ratio (goal: at most 2, that is, the window
// adds at most as much time as the read itself).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "QtServices.h"
#include "RecordCodec.h"
#include "database.h"
#include "frmMain.h"

namespace {

using keyloft::Database;
namespace fs = std::filesystem;

constexpr int kAccounts = 10'000;

struct Fixture {
  Fixture() : folder(fs::temp_directory_path() / "keyloft-account-bench"), db(folder) {
    fs::remove_all(folder);
    fs::create_directories(db.DbFolder());
    userFile = db.UserFile(0);
    // A hundred distinct accounts, repeated: every record is self-contained.
    db.WriteRecord({"hint", "bench user", "password", "", "", ""}, userFile, 0);
    for (int i = 1; i <= 100; ++i)
      db.WriteRecord({"Account " + std::to_string(i), "user" + std::to_string(i), "p4ssw0rd-" + std::to_string(i * 7919),
                      "https://site" + std::to_string(i) + ".example.org", "mail" + std::to_string(i) + "@example.org",
                      std::string(40 + i, 'n')},
                     userFile, i + 1);
    std::ifstream in(userFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string full = bytes.substr(0, keyloft::kRecordSize);
    for (int i = 0; i < kAccounts / 100; ++i) full += bytes.substr(keyloft::kRecordSize);
    std::ofstream(userFile, std::ios::binary | std::ios::trunc).write(full.data(), static_cast<std::streamsize>(full.size()));
  }
  ~Fixture() { fs::remove_all(folder); }

  fs::path folder;
  Database db;
  fs::path userFile;
  keyloft::QtServices services;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void StoreReadOfAccounts(benchmark::State& state) {
  auto& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.db.ReadRecords(f.userFile, 2, kAccounts + 1));
}

void LoginUntilListFilled(benchmark::State& state) {
  auto& f = Shared();
  for (auto _ : state) {
    // The login check: the user record's password against the typed one.
    if (f.db.ReadRecord(f.userFile, 1).Field(3) != "password") state.SkipWithError("login refused");
    auto* window = new keyloft::frmMain(f.db, 0, f.services.services(), {[](QWidget*) {}, [] {}});
    window->show();
    QApplication::processEvents();  // laid out and drawn
    if (window->findChild<QTableView*>(QStringLiteral("LV"))->model()->rowCount() != kAccounts)
      state.SkipWithError("the list is not filled");
    state.PauseTiming();
    delete window;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(StoreReadOfAccounts)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(LoginUntilListFilled)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints as usual and keeps each benchmark's real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) times[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.times.count("LoginUntilListFilled") && reporter.times.count("StoreReadOfAccounts")) {
    const double ratio = reporter.times["LoginUntilListFilled"] / reporter.times["StoreReadOfAccounts"];
    std::printf("\nLoginUntilListFilled / StoreReadOfAccounts = %5.2f  (goal: at most 2)\n", ratio);
  }
  benchmark::Shutdown();
}
