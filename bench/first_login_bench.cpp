// A user's first login, each in a fresh process (first_login): from the press
// of "Login" until the account window has drawn its list, for a user of 0,
// 10,000 and 100,000 accounts, and for a sealed user of 10,000 accounts, with
// the key derivation that such a login costs; with the peak resident memory of that process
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
#include <vector>

#include "login/UserSealing.h"
#include "store/database.h"
#include "store/seal/KeyDerivation.h"
#include "store/seal/UserSeal.h"

namespace {

using keyloft::bench::AppFolder;
namespace fs = std::filesystem;

// An app folder whose one user (user 0, the last user, password "password")
// has `accounts` accounts, classic or sealed.
struct UserApp {
  UserApp(const fs::path& root, int accounts, bool sealed)
      : app(root / ((sealed ? "sealed" : "app") + std::to_string(accounts))),
        userFile(keyloft::Database(app.folder).UserFile(0)) {
    keyloft::Database db(app.folder);
    keyloft::bench::WriteUserFileWithAccounts(db, userFile, accounts);
    const keyloft::os::InstallationLock lock(db.DbFolder());
    if (sealed) keyloft::SealUserFile(lock, db, userFile);
    db.SaveLastUser(lock, 0);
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

  const UserApp& User(int accounts, bool sealed) {
    auto& user = users[{accounts, sealed}];
    if (!user) {
      user = std::make_unique<UserApp>(root, accounts, sealed);
      if (!user->Login(accounts)) std::fprintf(stderr, "first_login did not log in to %d accounts\n", accounts);
    }
    return *user;
  }

  fs::path root;
  std::map<std::pair<int, bool>, std::unique_ptr<UserApp>> users;
};

const UserApp& Shared(int accounts, bool sealed = false) {
  static Fixture fixture;
  return fixture.User(accounts, sealed);
}

void Login(benchmark::State& state, bool sealed) {
  const int accounts = static_cast<int>(state.range(0));
  const UserApp& user = Shared(accounts, sealed);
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

void FirstLogin(benchmark::State& state) { Login(state, false); }
void FirstSealedLogin(benchmark::State& state) { Login(state, true); }

// The key derivation that opens a sealed user, at the costs a new seal gets:
// every login of a sealed user and every wrong try cost one.
void DeriveSealKey(benchmark::State& state) {
  const std::vector<std::uint8_t> salt(16, 0x5a);
  for (auto _ : state) {
    const auto key = keyloft::seal::DeriveArgon2id("correct horse battery staple", salt, keyloft::seal::kDefaultCost,
                                                   keyloft::seal::kAeadKeySize);
    benchmark::DoNotOptimize(key.bytes().data());
  }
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
BENCHMARK(FirstSealedLogin)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(DeriveSealKey)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRead)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
