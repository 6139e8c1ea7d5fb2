/*
 * Reads passwords either from the controlling terminal with echo off or as one line each from
 * standard input. ReadFromTerminal copies the terminal settings into file-level globals before it
 * silences echo, so that the SIGINT and SIGTERM handler can put them back. Once the line is read,
 * it resets the handlers and clears the globals. ReadNew builds on Read: it asks twice and
 * compares the answers.
 */
#include "cli/PasswordInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/ExitCode.h"

namespace keyloft::cli {
namespace {

// The terminal's settings while echo is off, to put back when an interrupt
// ends the program meanwhile.
int gTerminal = -1;
termios gEchoing{};

// Echo is restored first; then the signal is raised again with its default action, so the program
// still ends as that signal asks.
extern "C" void RestoreEchoAndEnd(int signal) {
  tcsetattr(gTerminal, TCSAFLUSH, &gEchoing);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Drops the line end: "\n", or "\r\n" from a file written on Windows.
void DropLineEnd(std::string& line) {
  // getline and the terminal loop already stop at "\n", so only a trailing "\r" is left to drop:
  // "abc\r\n" gives "abc".
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::string ReadFromTerminal(const std::string& prompt) {
  // /dev/tty reaches the terminal even when standard input and output are redirected.
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    throw UsageFailure(
        "There is no terminal to ask for the password on. Give it on standard input with "
        "--password-stdin.");
  }
  termios echoing{};
  // When tcgetattr fails, the device is read as it is: echo is left untouched and no handlers are
  // installed.
  const bool isTerminal = tcgetattr(tty, &echoing) == 0;
  if (isTerminal) {
    gTerminal = tty;
    gEchoing = echoing;
    std::signal(SIGINT, RestoreEchoAndEnd);
    std::signal(SIGTERM, RestoreEchoAndEnd);
    termios silent = echoing;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH discards input typed ahead, so keys pressed before the prompt are not taken as
    // part of the password.
    tcsetattr(tty, TCSAFLUSH, &silent);
  }
  [[maybe_unused]] const auto written = write(tty, prompt.data(), prompt.size());
  std::string line;
  char c = 0;
  // ended stays true when reading stops without a newline, at end of input or on an error. Only
  // then is an empty line a failure; an empty line ended by Enter is returned as an empty
  // password.
  bool ended = true;
  while (read(tty, &c, 1) == 1) {
    if (c == '\n') {
      ended = false;
      break;
    }
    line += c;
  }
  if (isTerminal) {
    tcsetattr(tty, TCSAFLUSH, &echoing);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    gTerminal = -1;
  }
  // With echo off, the user's Enter did not move the cursor, so this newline does.
  [[maybe_unused]] const auto newline = write(tty, "\n", 1);
  close(tty);
  if (ended && line.empty()) throw UsageFailure("No password was typed.");
  DropLineEnd(line);
  return line;
}

}  // namespace

std::string PasswordInput::Read(const std::string& prompt) {
  if (!fromStandardInput_) return ReadFromTerminal(prompt);
  std::string line;
  // With --password-stdin no prompt is shown; the failure names the password by the prompt's text
  // before the ':', so "Login password: " gives "Login password".
  if (!std::getline(std::cin, line)) {
    throw UsageFailure("Standard input ended before the password that was asked for (" +
                       prompt.substr(0, prompt.find(':')) + ").");
  }
  DropLineEnd(line);
  return line;
}

std::string PasswordInput::ReadNew(const std::string& what) {
  std::string first = Read(what + ": ");
  // Both reads happen before the comparison, so on standard input two lines are always consumed.
  if (Read(what + " again: ") != first) throw UsageFailure("The two passwords typed differ. Nothing was changed.");
  return first;
}

}  // namespace keyloft::cli
