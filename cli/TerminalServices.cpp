#include "cli/TerminalServices.h"

#include <iostream>
#include <thread>

#include "platform/InstallationLock.h"

namespace keyloft::cli {
namespace {

// Messages break lines as "\r\n"; a terminal wants "\n".
std::string TerminalLines(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

}  // namespace

TerminalServices::TerminalServices()
    : services_{messages_, files_, waitCursor_, clipboard_, shell_, programs_, background_} {}

MessageBox::Answer TerminalServices::Messages::Show(const std::string& text, const std::string&, Buttons buttons) {
  if (text.find(os::kLockBusyMessage) != std::string::npos) saidBusy = true;
  std::cerr << "klf: " << TerminalLines(text) << (buttons == Buttons::YesNo ? " (answered No)" : "") << std::endl;
  return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

Failure TerminalServices::Refused() const {
  return SaidBusy() ? Failure(kExitBusy, kErrPermissionDenied, "") : Failure(kExitFailed, kErrInternal, "");
}

void TerminalServices::InlineWork::Run(std::chrono::milliseconds pause, const std::function<void()>& work) {
  std::this_thread::sleep_for(pause);
  work();
}

}  // namespace keyloft::cli
