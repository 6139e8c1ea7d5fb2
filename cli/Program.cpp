/*
 * Sends a command line to its command and turns every exception into a message on standard error
 * and an exit status. RunCommand handles help and version first. It then looks up the command,
 * parses its options and checks the number of operands before running it. It hands back the
 * command it found through a reference parameter, so RunProgram's handlers can print that
 * command's own usage line.
 */
#include "cli/Program.h"

#include <iostream>
#include <new>

#include "cli/CommandTable.h"
#include "cli/ExitCode.h"
#include "cli/Help.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "platform/Version.h"

namespace keyloft::cli {
namespace {

void Tell(int number, const std::string& message) {
  std::cerr << "klf: Error " << number << ": " << message << std::endl;
}

ExitCode RunCommand(std::span<const std::string> args, const Command*& command) {
  if (args.empty()) throw UsageFailure("No command was given.");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << ProgramHelp();
    return kExitDone;
  }
  if (args[0] == "--version") {
    std::cout << "klf (Keyloft) " << kVersionLine << '\n';
    return kExitDone;
  }
  // command is set before any later throw, so a usage failure from parsing or from the command
  // itself prints that command's usage.
  command = FindCommand(args[0]);
  if (command == nullptr) throw UsageFailure("There is no command \"" + args[0] + "\".");
  const std::vector<KnownOption> options = WithCommonOptions(*command);
  const Arguments parsed(args.subspan(1), options);
  if (parsed.Has("help")) {
    std::cout << CommandHelp(*command);
    return kExitDone;
  }
  const std::size_t operands = parsed.Positional().size();
  if (operands < command->minOperands || operands > command->maxOperands) {
    throw UsageFailure(std::string(operands < command->minOperands ? "Too few" : "Too many") + " arguments.");
  }
  const auto appFolder = parsed.Value("app-folder");
  // Without --app-folder, the folder the program itself is in is used.
  return command->run({parsed, appFolder ? std::filesystem::path(*appFolder) : os::ProgramFolder()});
}

}  // namespace

int RunProgram(std::span<const std::string> args) {
  const Command* command = nullptr;
  try {
    return RunCommand(args, command);
  } catch (const Failure& failure) {
    // A Failure with an empty message, such as TerminalServices::Refused gives after the reason
    // was already shown, adds no line here.
    if (*failure.what() != '\0') Tell(failure.number(), failure.what());
    if (failure.exitCode() == kExitUsage) {
      std::cerr << (command ? UsageLine(*command) : "Usage: klf COMMAND [ARGUMENTS] [OPTIONS]\n") << "Try \"klf "
                << (command ? std::string(command->name) + " " : "") << "--help\".\n";
    }
    return failure.exitCode();
  } catch (const Error& e) {
    Tell(e.number(), e.what());
    // The busy lock is recognised by its exact message text, which gets the busy exit status
    // instead of the general failure status.
    return std::string_view(e.what()) == os::kLockBusyMessage ? kExitBusy : kExitFailed;
  } catch (const std::bad_alloc&) {
    // bad_alloc is caught before std::exception, from which it derives; otherwise it would be
    // reported as an internal error.
    Tell(kErrOutOfMemory, "There is not enough memory.");
    return kExitFailed;
  } catch (const std::exception& e) {
    Tell(kErrInternal, e.what());
    return kExitFailed;
  }
}

}  // namespace keyloft::cli
