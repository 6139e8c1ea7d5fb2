/*
 * Turns the options of an add or edit command into an account row, and shows a row's texts on a
 * terminal. TypedAccount starts from the base row and lays the given texts over it. It then picks
 * the password by generating it, prompting for it or keeping it. Every field's length is checked
 * last, before the row is built, so a text that is too long changes nothing.
 */
#include "cli/AccountInput.h"

#include <array>

#include "accounts/PasswordGenerator.h"
#include "cli/Characters.h"
#include "cli/ExitCode.h"
#include "cli/LineBreaks.h"
#include "cli/Options.h"

namespace keyloft::cli {
namespace {

std::size_t Index(Column column) { return static_cast<std::size_t>(column); }

}  // namespace

std::string ShownText(const AccountRow& row, Column column) {
  return column == Column::Notes ? TerminalLines(row[column]) : std::string(row[column]);
}

std::vector<KnownOption> AccountOptions() {
  return Joined({{
                     {"title", "TEXT", "the display title"},
                     {"username", "TEXT", "the user name"},
                     {"email", "TEXT", "the e-mail address"},
                     {"website", "TEXT", "the website"},
                     {"notes", "TEXT", "the notes; a line break is \"\\n\" in the text"},
                     {"generate", "", "generate the password, with the options below"},
                 },
                 GeneratorOptions()});
}

AccountRow TypedAccount(const AccountRow& base, const Arguments& args, PasswordInput& passwords,
                        PasswordChoice otherwise) {
  std::array<std::string, kColumnCount> texts;
  // Copying every column first keeps the base text of any field no option names: an edit with only
  // --title keeps the user name.
  for (int c = 0; c < kColumnCount; ++c) texts[static_cast<std::size_t>(c)] = base[static_cast<Column>(c)];
  for (const Column c : {Column::Title, Column::UserName, Column::Email, Column::Website}) {
    if (const auto text = args.Value(kFieldNames[Index(c)])) texts[Index(c)] = *text;
  }
  if (const auto notes = args.Value("notes")) texts[Index(Column::Notes)] = FileLines(*notes);

  const bool generate = args.Has("generate");
  // Both option checks come before any prompt, so a wrong combination fails without asking for a
  // password.
  if (!generate && HasGeneratorOption(args)) throw UsageFailure("The generator's options need --generate.");
  if (generate && args.Has("password-prompt")) {
    throw UsageFailure("Give either --generate or --password-prompt, not both.");
  }
  std::string& password = texts[Index(Column::Password)];
  if (generate) {
    password = GeneratePassword(GeneratorOptionsFrom(args));
  } else if (args.Has("password-prompt") || otherwise == PasswordChoice::Ask) {
    password = passwords.ReadNew("Account password");
  }

  for (int c = 0; c < kColumnCount; ++c) {
    const auto i = static_cast<std::size_t>(c);
    // Counts UTF-8 characters, not bytes: "é" is two bytes but one character against kMaxLength.
    if (Characters(texts[i]) > static_cast<std::size_t>(kMaxLength[i])) {
      throw UsageFailure("The " + std::string(kFieldLabels[i]) + " holds at most " + std::to_string(kMaxLength[i]) +
                         " characters. Nothing was changed.");
    }
  }
  return AccountRow({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
}

}  // namespace keyloft::cli
