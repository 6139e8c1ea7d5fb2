#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keyloft::cli {

// An option a command takes: "--name", alone or followed by a value.
struct KnownOption {
  std::string_view name;       // without the dashes
  std::string_view valueName;  // empty for an option without a value
  std::string_view help;
};

// A command's arguments: the options it knows, in the form "--name value" or
// "--name=value", and the other arguments in order. "--" ends the options;
// "-h" is "--help". An unknown option, a missing value or a value given to
// an option without one is a usage Failure.
class Arguments {
 public:
  Arguments(std::span<const std::string> args, std::span<const KnownOption> options);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Has(std::string_view name) const { return values_.contains(std::string(name)); }
  // The value of the option as last given.
  std::optional<std::string> Value(std::string_view name) const;
  // The value as a whole number from `low` to `high`; a usage Failure otherwise.
  std::optional<int> Number(std::string_view name, int low, int high) const;

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace keyloft::cli
