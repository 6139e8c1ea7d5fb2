/*
 * Implements the terminal's message box and its inline work, and gathers the member services into
 * the one Services value that the logic is given.
 */
#include "cli/TerminalServices.h"

#include <iostream>
#include <thread>

#include "cli/LineBreaks.h"
#include "platform/InstallationLock.h"

namespace keyloft::cli {

// services_ is declared after all the members it is built from, so they exist when it is
// constructed.
TerminalServices::TerminalServices()
    : services_{messages_, files_, waitCursor_, clipboard_, shell_, programs_, background_} {}

MessageBox::Answer TerminalServices::Messages::Show(const std::string& text, const std::string&, Buttons buttons) {
  // A busy installation is detected by finding the lock's message text anywhere in the shown text;
  // Refused reads the flag afterwards.
  if (text.find(os::kLockBusyMessage) != std::string::npos) saidBusy = true;
  std::cerr << "klf: " << TerminalLines(text) << (buttons == Buttons::YesNo ? " (answered No)" : "") << std::endl;
  // Only a plain Ok box answers Ok; a Yes/No question, or any other set of buttons, gets No.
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
