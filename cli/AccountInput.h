#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountRow.h"
#include "cli/Arguments.h"
#include "cli/PasswordInput.h"

namespace keyloft::cli {

// The names of the six fields on the command line (--field, the JSON keys),
// in column order, and the labels the account dialogs give them.
inline constexpr std::array<std::string_view, kColumnCount> kFieldNames = {"title", "username", "password",
                                                                           "email", "website",  "notes"};
inline constexpr std::array<std::string_view, kColumnCount> kFieldLabels = {"Display Title", "User Name", "Password",
                                                                            "E-Mail",        "Website",   "Notes"};

// A field's text as a terminal shows it, and back: notes break their lines
// with "\r\n" in the file and with "\n" on a terminal.
std::string ShownText(const AccountRow& row, Column column);

// The options of `klf add` and `klf edit` that give an account's texts, and
// how its password is chosen: asked for, or generated.
std::vector<KnownOption> AccountOptions();

// How the account's password is chosen.
enum class PasswordChoice { Keep, Ask };

// `base` with the texts the options give. The password is generated with
// --generate, asked for twice with --password-prompt, and otherwise kept or
// asked for, as `otherwise` says. A usage Failure for a text longer than its
// field, or for generator options without --generate.
AccountRow TypedAccount(const AccountRow& base, const Arguments& args, PasswordInput& passwords,
                        PasswordChoice otherwise);

}  // namespace keyloft::cli
