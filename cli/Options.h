#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "accounts/PasswordGenerator.h"
#include "cli/Arguments.h"

namespace keyloft::cli {

// The options that several commands take.
inline constexpr OptionSpec kHelpOption{"help", "", "show this help and end"};
inline constexpr OptionSpec kAppFolderOption{"app-folder", "DIR",
                                             "work on the app folder DIR, not on the one klf is in"};
inline constexpr OptionSpec kPasswordStdinOption{
    "password-stdin", "", "read the passwords from standard input, one line each, not from the terminal"};
inline constexpr OptionSpec kJsonOption{"json", "", "print JSON instead of text"};
inline constexpr OptionSpec kRecordOption{"record", "N", "the account in record N, when several have the title"};

// The record that --record names, when given: an account record, from 2.
std::optional<int> RecordFrom(const Arguments& args);

// The lists one after the other.
std::vector<OptionSpec> Joined(std::initializer_list<std::vector<OptionSpec>> lists);

// The password generator's options, and what they ask for: the generator's
// defaults unless changed. A usage Failure when they give no password.
std::vector<OptionSpec> GeneratorOptions();
PasswordOptions GeneratorOptionsFrom(const Arguments& args);
// Whether any of the generator's options is given.
bool HasGeneratorOption(const Arguments& args);

}  // namespace keyloft::cli
