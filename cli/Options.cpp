/*
 * Builds the option lists that several commands share and reads their values back from parsed
 * arguments. GeneratorOptions is the one list of generator flags: HasGeneratorOption walks it to
 * see whether any flag is given, and GeneratorOptionsFrom turns the same names into
 * PasswordOptions and checks them before returning.
 */
#include "cli/Options.h"

#include <limits>

#include "cli/ExitCode.h"

namespace keyloft::cli {

std::optional<int> RecordFrom(const Arguments& args) {
  // Row r of an account list is record r + 1 and rows start at 1, so the lowest record that can
  // hold an account is 2.
  return args.Number("record", 2, std::numeric_limits<int>::max());
}

std::vector<KnownOption> Joined(std::initializer_list<std::vector<KnownOption>> lists) {
  std::vector<KnownOption> joined;
  for (const auto& list : lists) joined.insert(joined.end(), list.begin(), list.end());
  return joined;
}

std::vector<KnownOption> GeneratorOptions() {
  // The length text is built once, since it is static, and quotes the same limits that
  // GeneratorOptionsFrom passes to Number, so the help and the range check agree.
  static const std::string length = "make it N characters long, from " + std::to_string(kMinPasswordLength) + " to " +
                                    std::to_string(kMaxPasswordLength) + " (" + std::to_string(kDefaultPasswordLength) +
                                    " unless given)";
  static const std::string lookAlikes = "leave out the characters that look alike: " + std::string(kLookAlikes);
  return {
      {"length", "N", length},
      {"no-upper", "", "leave out capital letters"},
      {"no-lower", "", "leave out small letters"},
      {"no-digits", "", "leave out digits"},
      {"no-symbols", "", "leave out the other printable characters"},
      {"avoid-look-alikes", "", lookAlikes},
  };
}

bool HasGeneratorOption(const Arguments& args) {
  for (const KnownOption& option : GeneratorOptions()) {
    if (args.Has(option.name)) return true;
  }
  return false;
}

PasswordOptions GeneratorOptionsFrom(const Arguments& args) {
  PasswordOptions options;
  // Without --length the generator's default length is used.
  options.length = args.Number("length", kMinPasswordLength, kMaxPasswordLength).value_or(kDefaultPasswordLength);
  options.upper = !args.Has("no-upper");
  options.lower = !args.Has("no-lower");
  options.digits = !args.Has("no-digits");
  options.symbols = !args.Has("no-symbols");
  options.avoidLookAlikes = args.Has("avoid-look-alikes");
  // Any problem that PasswordOptionsProblem reports, such as options that leave no password
  // possible, ends the run as a usage failure, so no password is generated.
  if (const auto problem = PasswordOptionsProblem(options)) throw UsageFailure(*problem);
  return options;
}

}  // namespace keyloft::cli
