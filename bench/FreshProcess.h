#pragma once

// Fresh processes, for the benchmarks that time what a user starts: an app
// folder with the programs KLFVAULT needs beside it and a home folder of its
// own, and runs of a program in it, offscreen, with what the program printed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProgramFiles.h"
#include "store/database.h"

extern char** environ;

namespace keyloft::bench {

// A run that has not ended by then waits for the user, such as one that
// shows a message: it is ended and counts as failed.
inline constexpr std::chrono::seconds kLongestRun{60};

// An app folder with copies of KLFVAULT, the importer and the file icon (the
// start-up registers the ".klf" file type with them), an empty `db` folder,
// and a home folder beside them, so that the real one is never touched.
struct AppFolder {
  explicit AppFolder(const std::filesystem::path& where) : folder(where), home(where / "home") {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(KEYLOFT_KLFVAULT).parent_path();
    fs::create_directories(home / "RUNTIME");
    fs::permissions(home / "RUNTIME", fs::perms::owner_all);
    for (const char* file : {kVaultProgramFile, kImporterProgramFile, "klffile.ico"})
      fs::copy_file(built / file, folder / file);
    fs::create_directories(Database(folder).DbFolder());
  }

  // Runs `program` with `arguments` and this folder's home, offscreen, with
  // `settings` added to the environment; what it printed, or nothing when it
  // failed or did not end in time.
  std::optional<std::string> Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& settings = {}) const {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_", 4) != 0) environment.emplace_back(*e);
    environment.push_back("HOME=" + home.string());
    for (const char* xdg : {"CONFIG", "DATA", "CACHE", "STATE"})
      environment.push_back(std::string("XDG_") + xdg + "_HOME=" + (home / xdg).string());
    environment.push_back("XDG_RUNTIME_DIR=" + (home / "RUNTIME").string());
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.insert(environment.end(), settings.begin(), settings.end());

    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return Spawn(words, environment);
  }

  std::filesystem::path folder;
  std::filesystem::path home;

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  static std::optional<std::string> Spawn(std::vector<std::string> words, std::vector<std::string> environment) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, Pointers(words).data(),
                                     Pointers(environment).data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (!spawned) {
      ::close(output[0]);
      return std::nullopt;
    }

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (!ended.wait_for(lock, kLongestRun, [&] { return done; })) ::kill(pid, SIGKILL);
    });
    std::string printed;
    char chunk[256];
    for (ssize_t n = 0; (n = ::read(output[0], chunk, sizeof chunk)) > 0;)
      printed.append(chunk, static_cast<std::size_t>(n));
    ::close(output[0]);
    int status = 0;
    const bool waited = ::waitpid(pid, &status, 0) == pid;
    {
      const std::lock_guard lock(mutex);
      done = true;
    }
    ended.notify_one();
    watchdog.join();
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return printed;
  }
};

}  // namespace keyloft::bench
