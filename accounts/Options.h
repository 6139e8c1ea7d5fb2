#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MessageBox.h"
#include "store/database.h"

namespace keyloft {

// The options of one installation, kept beside the programs in the app
// folder's options file, one "name=value" line each. An account window reads
// them when it opens.
struct Options {
  static constexpr int kDefaultLockMinutes = 5;
  static constexpr int kMaxLockMinutes = 1440;
  // Minutes without keyboard or mouse input before the account window locks; 0: never.
  int lockMinutes = kDefaultLockMinutes;
};

inline constexpr char kOptionsTitle[] = "Options";
inline const std::string kLockMinutesMessage = "Please type the minutes as a whole number from 0 to " +
                                               std::to_string(Options::kMaxLockMinutes) +
                                               "; 0 means that Keyloft never locks by itself.";

std::filesystem::path OptionsFile(const std::filesystem::path& appFolder);

// The options the file holds. What is missing, unreadable or damaged, the
// file or a value in it, reads as the default, without a message: a lost
// option is set again in the options dialog.
Options ReadOptions(const std::filesystem::path& appFolder);
// Writes the options in place of the file, whole or not at all, while
// holding the installation lock; failures are keyloft::Error values. Where
// this account may not make files in the app folder (a shared installation),
// an options file writable for it is rewritten in place: a crash then leaves
// the old options or the new ones.
void WriteOptions(const Database& db, const Options& options);

// Minutes as the options dialog takes them: a whole number from 0 to
// kMaxLockMinutes in decimal digits, blanks around it allowed.
std::optional<int> ParseLockMinutes(std::string_view text);

// The options dialog's OK: checks the typed minutes and writes the file. The
// options written; nothing after a message, and the dialog keeps what was typed.
std::optional<Options> SaveTypedOptions(const Database& db, const std::string& typedMinutes, MessageBox& messages);

}  // namespace keyloft
