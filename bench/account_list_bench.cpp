// Logging in to a user with 10,000 accounts until the account window shows
// its filled list, against the store's own read of those 10,000 records; and
// logging in to a user without accounts, the part of the login that does not
// grow with the list. scripts/bench.sh compares them.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "accounts/ui/frmMain.h"
#include "platform/qt/QtServices.h"
#include "store/database.h"

namespace {

using keyloft::Database;
namespace fs = std::filesystem;

constexpr int kAccounts = 10'000;

struct Fixture {
  Fixture() : folder(fs::temp_directory_path() / "keyloft-account-bench"), db(folder) {
    fs::remove_all(folder);
    fs::create_directories(db.DbFolder());
    userFile = db.UserFile(0);
    keyloft::bench::WriteUserFileWithAccounts(db, userFile, kAccounts);
    keyloft::bench::WriteUserFileWithAccounts(db, db.UserFile(1), 0);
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
  keyloft::bench::TimeReadAndKeep(state, f.db, f.userFile, 2, kAccounts + 1);
}

void LoginUntilListFilled(benchmark::State& state) {
  auto& f = Shared();
  for (auto _ : state) {
    // The login check: the user record's password against the typed one.
    if (f.db.ReadRecord(f.userFile, 1).Field(3) != "password") state.SkipWithError("login refused");
    auto* window = new keyloft::frmMain(f.db, 0, keyloft::UserIdentity::Read(f.userFile), f.services.services(),
                                        {[](keyloft::ShownUserFile&) -> QDialog* { return nullptr; }, [] {}});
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

void LoginEmpty(benchmark::State& state) {
  auto& f = Shared();
  for (auto _ : state) {
    auto* window = new keyloft::frmMain(f.db, 1, keyloft::UserIdentity::Read(f.db.UserFile(1)), f.services.services(),
                                        {[](keyloft::ShownUserFile&) -> QDialog* { return nullptr; }, [] {}});
    window->show();
    QApplication::processEvents();  // laid out and drawn
    state.PauseTiming();
    delete window;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(LoginEmpty)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(StoreReadOfAccounts)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(LoginUntilListFilled)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  keyloft::bench::KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
