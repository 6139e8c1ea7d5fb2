/*
 * Splits a command's arguments into operands and options, checking each option against the ones
 * the command knows, and reads option values back as text or as bounded numbers. The constructor
 * does all the checking in one pass; Value and Number only look up what it stored.
 */
#include "cli/Arguments.h"

#include <algorithm>
#include <charconv>

#include "cli/ExitCode.h"

namespace keyloft::cli {

Arguments::Arguments(std::span<const std::string> args, std::span<const KnownOption> options) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and every argument after "--" are operands even though they start with a dash.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h") {
      // Inserts "help" with an empty value, so Has("help") is true just as for "--help".
      values_["help"];
      continue;
    }
    if (!arg.starts_with("--")) throw UsageFailure("Unknown option \"" + arg + "\".");
    const std::size_t equals = arg.find('=');
    // For "--length=12" the name is "length": from index 2, equals - 2 = 6 characters. Without "="
    // the name runs to the end.
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const auto known =
        std::find_if(options.begin(), options.end(), [&](const KnownOption& o) { return o.name == name; });
    if (known == options.end()) throw UsageFailure("Unknown option \"--" + name + "\".");
    if (known->valueName.empty()) {
      if (equals != std::string::npos) throw UsageFailure("The option \"--" + name + "\" takes no value.");
      values_[name];
    } else if (equals != std::string::npos) {
      values_[name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument becomes the value even if it starts with a dash: "--title --notes" gives
      // the title "--notes".
      values_[name] = args[++i];
    } else {
      throw UsageFailure("The option \"--" + name + "\" needs a value.");
    }
  }
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> Arguments::Number(std::string_view name, int low, int high) const {
  const auto text = Value(name);
  if (!text) return std::nullopt;
  int number = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), number);
  // Rejects an empty value, trailing text as in "12x", a number too large for int, and any number
  // outside low to high.
  if (ec != std::errc() || end != text->data() + text->size() || number < low || number > high) {
    throw UsageFailure("The option \"--" + std::string(name) + "\" takes a whole number from " + std::to_string(low) +
                       " to " + std::to_string(high) + ", not \"" + *text + "\".");
  }
  return number;
}

}  // namespace keyloft::cli
