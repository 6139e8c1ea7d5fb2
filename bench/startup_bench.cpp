// Starting KLFVAULT until its login window is drawn, in an app folder of 1001
// users against one of none: the whole process, as a user starts it. Each
// start runs offscreen with KEYLOFT_QUIT_WHEN_SHOWN, which ends KLFVAULT once
// its login window has been drawn. Each app folder has a home folder of its
// own, so the real one is never touched, and is started once before the
// timing, so that both find their file-type registration in place.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProgramFiles.h"
#include "store/database.h"

extern char** environ;

namespace {

using keyloft::Database;
namespace fs = std::filesystem;

constexpr int kManyUsers = 1001;
constexpr std::chrono::seconds kLongestStart{30};

// An app folder with KLFVAULT, the importer and the icon, `users` user files
// and a home folder beside it.
struct AppFolder {
  AppFolder(const fs::path& root, int users) : folder(root / ("app" + std::to_string(users))), home(folder / "home") {
    const fs::path built = fs::path(KEYLOFT_KLFVAULT).parent_path();
    fs::create_directories(home / "RUNTIME");
    fs::permissions(home / "RUNTIME", fs::perms::owner_all);
    for (const char* file : {keyloft::kVaultProgramFile, keyloft::kImporterProgramFile, "klffile.ico"})
      fs::copy_file(built / file, folder / file);
    const Database db(folder);
    fs::create_directories(db.DbFolder());
    keyloft::bench::WriteUserFiles(db, users);
    if (users > 0) Database(folder).SaveLastUser(keyloft::os::InstallationLock(db.DbFolder()), users / 2);
  }

  // Runs KLFVAULT until its login window is drawn; false when it failed.
  bool Start() const {
    std::vector<std::string> settings;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_", 4) != 0) settings.emplace_back(*e);
    settings.push_back("HOME=" + home.string());
    for (const char* xdg : {"CONFIG", "DATA", "CACHE", "STATE"})
      settings.push_back(std::string("XDG_") + xdg + "_HOME=" + (home / xdg).string());
    settings.push_back("XDG_RUNTIME_DIR=" + (home / "RUNTIME").string());
    settings.push_back("QT_QPA_PLATFORM=offscreen");
    settings.push_back("KEYLOFT_QUIT_WHEN_SHOWN=1");
    std::vector<char*> env;
    for (auto& s : settings) env.push_back(s.data());
    env.push_back(nullptr);
    std::string program = (folder / keyloft::kVaultProgramFile).string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) return false;
    int status = 0;
    // A start that waits for the user, such as one that shows a message,
    // never draws its login window: it is ended and counts as failed.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (!ended.wait_for(lock, kLongestStart, [&] { return done; })) kill(pid, SIGKILL);
    });
    const bool waited = waitpid(pid, &status, 0) == pid;
    {
      const std::lock_guard lock(mutex);
      done = true;
    }
    ended.notify_one();
    watchdog.join();
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  fs::path folder;
  fs::path home;
};

struct Fixture {
  Fixture() : root(fs::temp_directory_path() / "keyloft-startup-bench") {
    fs::remove_all(root);
    none = std::make_unique<AppFolder>(root, 0);
    many = std::make_unique<AppFolder>(root, kManyUsers);
    if (!none->Start() || !many->Start()) std::fprintf(stderr, "KLFVAULT did not start\n");
  }
  ~Fixture() { fs::remove_all(root); }

  fs::path root;
  std::unique_ptr<AppFolder> none;
  std::unique_ptr<AppFolder> many;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void Time(benchmark::State& state, const AppFolder& app) {
  for (auto _ : state)
    if (!app.Start()) state.SkipWithError("KLFVAULT did not start or did not end well");
}

void StartWithoutUsers(benchmark::State& state) { Time(state, *Shared().none); }
void StartWith1001Users(benchmark::State& state) { Time(state, *Shared().many); }

BENCHMARK(StartWithoutUsers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(StartWith1001Users)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
