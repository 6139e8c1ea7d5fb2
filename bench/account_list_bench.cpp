// Logging in to a user with 10,000 accounts until the account window shows
// its filled list, against the store's own read of those 10,000 records; and
// logging in to a user without accounts, the part of the login that does not
// grow with the list. scripts/bench.sh compares them.
//
// Finding among those 10,000 accounts: each key press in the find box until
// the list shows and has drawn the accounts that match (goal: under 16 ms,
// one frame; the slowest key press is reported as a counter).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <array>
#include <chrono>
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

// Typing and erasing two find texts, one key press at a time; each text
// and the number of accounts it shows.
struct KeyPress {
  const char* text;
  int shown;
};
constexpr std::array<KeyPress, 18> kKeyPresses = {{
    {"s", kAccounts},
    {"si", kAccounts},
    {"sit", kAccounts},
    {"site", kAccounts},
    {"site4", 1'111},
    {"site42", 111},
    {"site4", 1'111},
    {"site", kAccounts},
    {"sit", kAccounts},
    {"si", kAccounts},
    {"s", kAccounts},
    {"", kAccounts},
    {"M", kAccounts},
    {"MA", kAccounts},
    {"MAI", kAccounts},
    {"MAIL", kAccounts},
    {"MAIL7", 1'111},
    {"", kAccounts},
}};

void FindKeyPress(benchmark::State& state) {
  auto& f = Shared();
  auto* window = new keyloft::frmMain(f.db, 0, keyloft::UserIdentity::Read(f.userFile), f.services.services(),
                                      {[](keyloft::ShownUserFile&) -> QDialog* { return nullptr; }, [] {}});
  window->show();
  QApplication::processEvents();
  auto* findBox = window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
  const auto* list = window->findChild<QTableView*>(QStringLiteral("LV"));
  std::size_t next = 0;
  double slowest = 0;
  for (auto _ : state) {
    const KeyPress& press = kKeyPresses[next];
    next = (next + 1) % kKeyPresses.size();
    const auto start = std::chrono::steady_clock::now();
    findBox->setText(QString::fromLatin1(press.text));
    QApplication::processEvents();  // the list drawn
    slowest =
        std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (list->model()->rowCount() != press.shown) state.SkipWithError("the list shows other accounts");
  }
  state.counters["slowest_ms"] = slowest;
  delete window;
  QApplication::processEvents();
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
BENCHMARK(FindKeyPress)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  keyloft::bench::KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
