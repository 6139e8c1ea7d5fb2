#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Services.h"

namespace keyloft::test {

// Records every message box and answers Yes/No boxes from a script (No when
// the script is empty).
class ScriptedMessageBox : public MessageBox {
 public:
  struct Shown {
    std::string text;
    std::string title;
    Buttons buttons;
  };
  Answer Show(const std::string& text, const std::string& title, Buttons buttons) override {
    shown.push_back({text, title, buttons});
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (answers.empty()) return Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<Shown> shown;
  std::deque<Answer> answers;
};

// Records the settings of every file dialog and answers from a script
// (cancel when the script is empty).
class ScriptedFileDialog : public FileDialog {
 public:
  std::optional<std::filesystem::path> Show(const FileDialogSettings& settings) override {
    shown.push_back(settings);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<FileDialogSettings> shown;
  std::deque<std::optional<std::filesystem::path>> answers;
};

class CountingWaitCursor : public WaitCursor {
 public:
  void Begin() override {
    ++depth;
    ++shows;
  }
  void End() override { --depth; }
  int depth = 0;
  int shows = 0;
};

class FakeClipboard : public Clipboard {
 public:
  void SetText(const std::string& t, bool s) override {
    text = t;
    secret = s;
    ++sets;
  }
  std::string Text() override { return text; }
  void Clear() override {
    text.clear();
    secret = false;
  }
  std::string text = "something from before";
  bool secret = false;
  int sets = 0;
};

class RecordingShellOpen : public ShellOpen {
 public:
  void OpenFile(const std::filesystem::path& path) override { files.push_back(path); }
  void OpenUrl(const std::string& url) override { urls.push_back(url); }
  std::vector<std::filesystem::path> files;
  std::vector<std::string> urls;
};

// Records the programs started, with the number of message boxes shown
// before each start.
class RecordingProgramStart : public ProgramStart {
 public:
  explicit RecordingProgramStart(const ScriptedMessageBox& messages) : messages_(messages) {}
  struct Started {
    std::filesystem::path program;
    std::filesystem::path workingFolder;
    std::size_t messagesBefore;
  };
  void StartDetached(const std::filesystem::path& program, const std::filesystem::path& workingFolder) override {
    started.push_back({program, workingFolder, messages_.shown.size()});
  }
  std::vector<Started> started;

 private:
  const ScriptedMessageBox& messages_;
};

// Runs the work on a thread of its own, as the program does, and records the
// pauses asked for instead of waiting them.
class ThreadBackgroundWork : public BackgroundWork {
 public:
  void Run(std::chrono::milliseconds pause, const std::function<void()>& work) override {
    pauses.push_back(pause);
    std::exception_ptr failure;
    std::thread([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
    }).join();
    if (failure) std::rethrow_exception(failure);
  }
  std::vector<std::chrono::milliseconds> pauses;
};

struct FakeServices {
  ScriptedMessageBox messages;
  ScriptedFileDialog files;
  CountingWaitCursor waitCursor;
  FakeClipboard clipboard;
  RecordingShellOpen shell;
  RecordingProgramStart programs{messages};
  ThreadBackgroundWork background;
  Services services{messages, files, waitCursor, clipboard, shell, programs, background};
};

}  // namespace keyloft::test
