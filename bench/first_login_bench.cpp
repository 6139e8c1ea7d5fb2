// A user's first login, each in a fresh process (first_login): from the press
// of "Login" until the account window has drawn its list, for a user of 0,
// 10,000 and 100,000 accounts; with the peak resident memory of that process
// (counter peak_mb) against the size of the user file (file_mb). And the
// store's own first read of those accounts in a fresh process (first_read),
// which the login is built on. The times are those the programs measure and
// print. Before each start, the user file is put in the page-cache state of
// ReadIntoPageCache; the programs and Qt are in the cache from a first login
// before the timing, which also leaves the file-type registration in place.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/FreshProcess.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "store/database.h"

namespace {

using keyloft::bench::AppFolder;
namespace fs = std::filesystem;

// An app folder whose one user (user 0, the last user, password "password")
// has `accounts` accounts.
struct UserApp {
  UserApp(const fs::path& root, int accounts)
      : app(root / ("app" + std::to_string(accounts))), userFile(keyloft::Database(app.folder).UserFile(0)) {
    keyloft::Database db(app.folder);
    keyloft::bench::WriteUserFileWithAccounts(db, userFile, accounts);
    db.SaveLastUser(keyloft::os::InstallationLock(db.DbFolder()), 0);
  }

  // The login's milliseconds and peak resident memory in KiB; nothing when
  // it failed.
  std::optional<std::pair<double, long>> Login(int accounts) const {
    keyloft::bench::ReadIntoPageCache(userFile);
    const auto printed = app.Run(KEYLOFT_FIRST_LOGIN, {app.folder.string(), std::to_string(accounts)});
    std::istringstream words(printed.value_or(""));
    double ms = 0;
    long kib = 0;
    if (!(words >> ms >> kib)) return std::nullopt;
    return std::pair{ms, kib};
  }

  // The first read's milliseconds; nothing when it failed.
  std::optional<double> Read() const {
    keyloft::bench::ReadIntoPageCache(userFile);
    std::istringstream words(app.Run(KEYLOFT_FIRST_READ, {userFile.string()}).value_or(""));
    double ms = 0;
    if (!(words >> ms)) return std::nullopt;
    return ms;
  }

  AppFolder app;
  fs::path userFile;
};

// The app folders, each made at its first use and logged in to once.
struct Fixture {
  Fixture() : root(fs::temp_directory_path() / "keyloft-first-login-bench") { fs::remove_all(root); }
  ~Fixture() { fs::remove_all(root); }

  const UserApp& User(int accounts) {
    auto& user = users[accounts];
    if (!user) {
      user = std::make_unique<UserApp>(root, accounts);
      if (!user->Login(accounts)) std::fprintf(stderr, "first_login did not log in to %d accounts\n", accounts);
    }
    return *user;
  }

  fs::path root;
  std::map<int, std::unique_ptr<UserApp>> users;
};

const UserApp& Shared(int accounts) {
  static Fixture fixture;
  return fixture.User(accounts);
}

void FirstLogin(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  const UserApp& user = Shared(accounts);
  long peakKiB = 0;
  for (auto _ : state) {
    const auto login = user.Login(accounts);
    if (!login) {
      state.SkipWithError("first_login failed");
      break;
    }
    state.SetIterationTime(login->first / 1e3);
    peakKiB = std::max(peakKiB, login->second);
  }
  state.counters["peak_mb"] = static_cast<double>(peakKiB) * 1024 / 1e6;
  state.counters["file_mb"] = static_cast<double>(fs::file_size(user.userFile)) / 1e6;
}

void FirstRead(benchmark::State& state) {
  const UserApp& user = Shared(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto ms = user.Read();
    if (!ms) {
      state.SkipWithError("first_read failed");
      break;
    }
    state.SetIterationTime(*ms / 1e3);
  }
}

BENCHMARK(FirstLogin)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FirstRead)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
