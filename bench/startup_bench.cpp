// The whole process, as a user starts it: KLFVAULT in an app folder of 1001
// users, until its login window is drawn, against the floor of every Qt
// Widgets program, empty_window, which draws one empty window. Both run
// offscreen and end once their window is drawn (KLFVAULT with
// KEYLOFT_QUIT_WHEN_SHOWN); the time is from the start of the process to its
// end. Before each start, every file in the `db` folder is put in the
// page-cache state of ReadIntoPageCache; the programs and Qt are in the
// cache from the start of each before the timing, which also leaves the
// file-type registration in place.
//
// Beside them, to show where the time goes: KLFVAULT in an app folder of no
// users, and the least that reading the 1001 user files takes, each opened,
// looked at, its first record read and closed with the system's own calls,
// as start-up must, timed in this process.
//
// And the opening of Export's file dialog in such a process, after that
// registration (export_dialog, which prints its own time). Offscreen, Qt
// takes no file icons from the icon theme, so this times the dialog itself;
// the theme lookups that a desktop's platform theme adds are not in it.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/FreshProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "store/database.h"

namespace {

using keyloft::bench::AppFolder;
namespace fs = std::filesystem;

constexpr int kUsers = 1001;

struct Fixture {
  Fixture() : root(fs::temp_directory_path() / "keyloft-startup-bench") {
    fs::remove_all(root);
    app = std::make_unique<AppFolder>(root / "app");
    noUsers = std::make_unique<AppFolder>(root / "no-users");
    keyloft::Database db(app->folder);
    keyloft::bench::WriteUserFiles(db, kUsers);
    db.SaveLastUser(keyloft::os::InstallationLock(db.DbFolder()), kUsers / 2);
    if (!StartVault(*app) || !StartVault(*noUsers) || !StartEmptyWindow())
      std::fprintf(stderr, "a program did not start\n");
  }
  ~Fixture() { fs::remove_all(root); }

  static bool StartVault(const AppFolder& in) {
    return in.Run(in.folder / keyloft::kVaultProgramFile, {}, {"KEYLOFT_QUIT_WHEN_SHOWN=1"}).has_value();
  }
  bool StartEmptyWindow() const { return app->Run(KEYLOFT_EMPTY_WINDOW, {}).has_value(); }
  // The milliseconds the export dialog took to open; nothing when it failed.
  std::optional<double> OpenExportDialog() const {
    std::istringstream words(app->Run(KEYLOFT_EXPORT_DIALOG, {app->folder.string()}).value_or(""));
    double ms = 0;
    if (!(words >> ms)) return std::nullopt;
    return ms;
  }

  fs::path root;
  std::unique_ptr<AppFolder> app;
  std::unique_ptr<AppFolder> noUsers;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Times `start` (a program's start or a read) from the same page-cache state.
template <typename Start>
void Time(benchmark::State& state, Start start) {
  auto& f = Shared();
  for (auto _ : state) {
    for (const auto& file : fs::directory_iterator(keyloft::Database(f.app->folder).DbFolder()))
      if (file.is_regular_file()) keyloft::bench::ReadIntoPageCache(file.path());
    bool started = false;
    state.SetIterationTime(keyloft::bench::SecondsOf([&] { started = start(f); }));
    if (!started) state.SkipWithError("the program did not start or did not end well, or a file could not be read");
  }
}

void StartWith1001Users(benchmark::State& state) {
  Time(state, [](const Fixture& f) { return Fixture::StartVault(*f.app); });
}
void StartWithNoUsers(benchmark::State& state) {
  Time(state, [](const Fixture& f) { return Fixture::StartVault(*f.noUsers); });
}

// Each user file opened, looked at, its first record read and closed.
bool ReadUserFiles(const Fixture& f) {
  const keyloft::Database db(f.app->folder);
  std::vector<char> record(static_cast<std::size_t>(keyloft::kRecordSize));
  for (int n = 0; n < kUsers; ++n) {
    const int fd = ::open(db.UserFile(n).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    const bool read = fd >= 0 && ::fstat(fd, &st) == 0 &&
                      ::pread(fd, record.data(), record.size(), 0) == static_cast<ssize_t>(record.size());
    if (fd >= 0) ::close(fd);
    if (!read) return false;
  }
  return true;
}
void ReadUserFilesPlainly(benchmark::State& state) { Time(state, ReadUserFiles); }
void StartEmptyWindow(benchmark::State& state) {
  Time(state, [](const Fixture& f) { return f.StartEmptyWindow(); });
}

void OpenExportDialog(benchmark::State& state) {
  const auto& f = Shared();
  for (auto _ : state) {
    const auto ms = f.OpenExportDialog();
    if (!ms) {
      state.SkipWithError("export_dialog failed");
      break;
    }
    state.SetIterationTime(*ms / 1e3);
  }
}

BENCHMARK(StartEmptyWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(StartWith1001Users)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(StartWithNoUsers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ReadUserFilesPlainly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(OpenExportDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
