#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "accounts/PasswordGenerator.h"
#include "cli/Arguments.h"

namespace keyloft::cli {

// The options that several commands take.
inline constexpr KnownOption kHelpOption{"help", "", "show this help and end"};
inline constexpr KnownOption kAppFolderOption{"app-folder", "DIR",
                                              "work on the app folder DIR, not on the one klf is in"};
inline constexpr KnownOption kPasswordStdinOption{
    "password-stdin", "", "read the passwords from standard input, one line each, not from the terminal"};
inline constexpr KnownOption kJsonOption{"json", "", "print JSON instead of text"};
inline constexpr KnownOption kRecordOption{"record", "N", "the account in record N, when several have the title"};

// The record that --record names, when given: an account record, from 2.
std::optional<int> RecordFrom(const Arguments& args);

// The lists one after the other.
std::vector<KnownOption> Joined(std::initializer_list<std::vector<KnownOption>> lists);

// The password generator's options, and what they ask for: the generator's
// defaults unless changed. A usage Failure when they give no password.
std::vector<KnownOption> GeneratorOptions();
PasswordOptions GeneratorOptionsFrom(const Arguments& args);
// Whether any of the generator's options is given.
bool HasGeneratorOption(const Arguments& args);

}  // namespace keyloft::cli
