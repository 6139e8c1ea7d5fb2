#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "cli/ExitCode.h"
#include "platform/Services.h"

namespace keyloft::cli {

// The desktop services for a program in a terminal: messages go to standard
// error, each on lines of its own after "klf: "; a question is answered No,
// so that nothing is done that the command line did not ask for. There is
// no file dialog, clipboard, shell or program start: each declines. Work
// runs on the calling thread, after its pause.
class TerminalServices {
 public:
  TerminalServices();
  TerminalServices(const TerminalServices&) = delete;
  TerminalServices& operator=(const TerminalServices&) = delete;

  Services& services() { return services_; }
  // Whether a message said that another Keyloft program held the
  // installation lock for too long.
  bool SaidBusy() const { return messages_.saidBusy; }
  // The Failure, without a message of its own, that ends a run after the
  // logic refused something and said why: exit status 4 when it said that
  // the installation was busy.
  Failure Refused() const;

 private:
  struct Messages : MessageBox {
    Answer Show(const std::string& text, const std::string& title, Buttons buttons) override;
    bool saidBusy = false;
  };
  struct NoFileDialog : FileDialog {
    std::optional<std::filesystem::path> Show(const FileDialogSettings&) override { return std::nullopt; }
  };
  struct NoWaitCursor : WaitCursor {
    void Begin() override {}
    void End() override {}
  };
  struct NoClipboard : Clipboard {
    void SetText(const std::string&, bool) override {}
    std::string Text() override { return {}; }
    void Clear() override {}
  };
  struct NoShell : ShellOpen {
    void OpenFile(const std::filesystem::path&) override {}
    void OpenUrl(const std::string&) override {}
  };
  struct NoPrograms : ProgramStart {
    void StartDetached(const std::filesystem::path&, const std::filesystem::path&) override {}
  };
  struct InlineWork : BackgroundWork {
    void Run(std::chrono::milliseconds pause, const std::function<void()>& work) override;
  };

  Messages messages_;
  NoFileDialog files_;
  NoWaitCursor waitCursor_;
  NoClipboard clipboard_;
  NoShell shell_;
  NoPrograms programs_;
  InlineWork background_;
  Services services_;
};

}  // namespace keyloft::cli
