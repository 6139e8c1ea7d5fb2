/*
 * Builds klf's help texts: the program's command list with its closing notes, and each command's
 * usage line, summary and options. Listed lines labels up in a column by padding each to the
 * widest plus two spaces. Wrapped breaks a summary into lines of at most 79 characters at blanks.
 * A command's options are listed with the common ones after its own.
 */
#include "cli/Help.h"

#include <algorithm>

#include "cli/CommandTable.h"
#include "cli/Options.h"

namespace keyloft::cli {
namespace {

// Every text of `texts` after an indent, padded to the widest, then its help.
template <typename Item, typename Label, typename Text>
std::string Listed(const std::vector<Item>& items, Label label, Text text) {
  std::size_t width = 0;
  // The first pass finds the widest label so the second can pad: with labels "ls" and "show" the
  // width is 4, so "ls" gets 4 spaces and "show" gets 2.
  for (const Item& item : items) width = std::max(width, label(item).size());
  std::string listed;
  for (const Item& item : items) {
    const std::string shown = label(item);
    listed += "  " + shown + std::string(width - shown.size() + 2, ' ') + std::string(text(item)) + "\n";
  }
  return listed;
}

// The text in lines of at most 79 characters, broken at blanks.
std::string Wrapped(std::string_view text) {
  constexpr std::size_t kWidth = 79;
  std::string wrapped, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // A word starts a new line only when the current one is not empty, so a word longer than 79
    // characters stands whole on a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      wrapped += line + "\n";
      line.clear();
    }
    // Two blanks in a row give an empty word, which still adds one space, so runs of blanks are
    // kept within a line.
    line += (line.empty() ? "" : " ") + std::string(word);
    start = end + 1;
  }
  // The last line is always added with its break, so an empty text gives "\n".
  return wrapped + line + "\n";
}

}  // namespace

std::vector<KnownOption> WithCommonOptions(const Command& command) {
  return Joined({command.options, {kAppFolderOption, kHelpOption}});
}

std::string ProgramHelp() {
  const auto commands = Commands();
  return "Usage: klf COMMAND [ARGUMENTS] [OPTIONS]\n"
         "Work with the users and accounts of a Keyloft installation from a terminal.\n\n"
         "Commands:\n" +
         Listed(
             std::vector<Command>(commands.begin(), commands.end()),
             [](const Command& c) {
               return std::string(c.name) + (c.operands.empty() ? "" : " ") + std::string(c.operands);
             },
             [](const Command& c) { return c.summary.substr(0, c.summary.find('.') + 1); }) +
         "\n"
         "USER is a user's name as \"klf users\" lists it, or \"#N\" for user number N.\n"
         "Passwords are read from the terminal without echo, or with --password-stdin one line each from standard\n"
         "input; never from the command line. A wrong password ends the run after a pause of one second.\n"
         "\"klf COMMAND --help\" tells more of each command.\n\n"
         "Exit status: 0 done, 1 nothing found or findings (check found problems, import-csv refused\n"
         "rows), 2 usage error, 3 wrong password, 4 installation busy, 5 any other error.\n";
}

std::string UsageLine(const Command& command) {
  return "Usage: klf " + std::string(command.name) + (command.operands.empty() ? "" : " ") +
         std::string(command.operands) + " [OPTIONS]\n";
}

std::string CommandHelp(const Command& command) {
  return UsageLine(command) + Wrapped(command.summary) + "\nOptions:\n" +
         Listed(
             WithCommonOptions(command),
             [](const KnownOption& o) {
               // An option with a value shows that value's name, as "--title TEXT"; an option
               // without one shows only its name, as "--generate".
               return "--" + std::string(o.name) + (o.valueName.empty() ? "" : " " + std::string(o.valueName));
             },
             [](const KnownOption& o) { return o.help; });
}

}  // namespace keyloft::cli
