#pragma once

#include <string_view>

namespace keyloft {

// The hint is stored readable, in sealed user files too, and the login
// window shows it to anyone: a hint that holds the password gives it away.
// True when `hint` contains `password` (spaces around it trimmed, letter
// case ignored); never for a blank password.
bool HintRevealsPassword(std::string_view hint, std::string_view password);

inline constexpr char kHintRevealsPasswordMessage[] =
    "The hint contains the password. Anyone who sees the login window or has the user file can read the hint, so "
    "please choose a hint that does not give the password away. Nothing was changed.";

}  // namespace keyloft
