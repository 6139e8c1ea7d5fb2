/*
 * Opens an app folder for klf the way the login window does, and lets a command list users, find
 * one by name or number, and log in. The constructor loads the folder's key tables, reads every
 * user and notes which ones carry a seal header. It then hands the users to ListUsers, which fills
 * the context's list and table that Users, FindUser and LogIn read. LogIn turns every outcome but
 * a correct password into a Failure.
 */
#include "cli/Installation.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "cli/ExitCode.h"
#include "login/Login.h"
#include "login/UserFolder.h"
#include "store/cipher/KeyTables.h"
#include "store/seal/UserSeal.h"

namespace keyloft::cli {
namespace {

// What a wrong password costs a run of klf: each run is one try, so the
// pause comes after it.
constexpr std::chrono::seconds kWrongPasswordPause{1};

// The user number that `text` gives as "#N"; nothing when it does not start
// with "#", and a usage Failure when no number follows.
std::optional<std::int32_t> UserNumber(std::string_view text) {
  if (!text.starts_with('#')) return std::nullopt;
  std::int32_t number = -1;
  const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
  // Rejects "#", "#x" and "#3a". A negative such as "#-1" parses, and FindUser's range check turns
  // it down.
  if (ec != std::errc() || end != text.data() + text.size() || text.size() < 2) {
    throw UsageFailure("\"" + std::string(text) + "\" is no user number: write \"#\" and the number, as in \"#0\".");
  }
  return number;
}

// Loads the app folder's key tables, which every user file there was written with.
const std::filesystem::path& WithItsKeyTables(const std::filesystem::path& appFolder) {
  LoadKeyTables(appFolder);
  return appFolder;
}

}  // namespace

Installation::Installation(const std::filesystem::path& appFolder)
    : db_(WithItsKeyTables(appFolder)), context_{db_, terminal_.services(), wrongPasswords_} {
  std::vector<ReadUser> users = ReadUsers(db_);
  // One flag per user read, in order, true only when the user was read and its fields hold a seal
  // header; Users indexes it by user number.
  for (const ReadUser& read : users) sealed_.push_back(read.user && seal::ReadSealHeader(read.user->fields));
  ListUsers(context_, std::move(users));
}

std::vector<ListedUser> Installation::Users() const {
  std::vector<ListedUser> users;
  for (std::int32_t i = 0; i < context_.list.userCount(); ++i) {
    const auto& slot = context_.table.at(i);
    // Another key table is reported before unreadable, and unreadable before sealed, so a slot
    // gets the first kind that applies.
    const std::string kind = slot.otherKeyTable                     ? "other key table"
                             : !slot.unreadable.empty()             ? "unreadable"
                             : sealed_[static_cast<std::size_t>(i)] ? "sealed"
                                                                    : "classic";
    users.push_back({i, context_.list.entries()[static_cast<std::size_t>(i)], kind});
  }
  return users;
}

std::int32_t Installation::FindUser(std::string_view nameOrNumber) const {
  const std::int32_t count = context_.list.userCount();
  if (const auto number = UserNumber(nameOrNumber)) {
    // A number outside 0 to count - 1, negatives included, exits with status 1 (nothing found),
    // not as a usage error.
    if (*number < 0 || *number >= count) {
      throw Failure(kExitNothingFound, kErrFileNotFound, "There is no user " + std::string(nameOrNumber) + ".");
    }
    return *number;
  }
  std::vector<std::int32_t> named;
  for (std::int32_t i = 0; i < count; ++i) {
    if (context_.list.entries()[static_cast<std::size_t>(i)] == nameOrNumber) named.push_back(i);
  }
  if (named.empty()) {
    throw Failure(kExitNothingFound, kErrFileNotFound,
                  "There is no user named \"" + std::string(nameOrNumber) + "\". \"klf users\" lists them.");
  }
  if (named.size() > 1) {
    std::string numbers;
    for (const std::int32_t i : named) numbers += " #" + std::to_string(i);
    throw UsageFailure("Several users are named \"" + std::string(nameOrNumber) +
                       "\": name one by its number:" + numbers + ".");
  }
  return named.front();
}

ShownUserFile Installation::LogIn(std::int32_t user, PasswordInput& passwords) {
  const auto& slot = context_.table.at(user);
  if (!slot.unreadable.empty()) {
    throw Failure(kExitFailed, kErrInvalidFileFormat,
                  std::string("This user cannot log in: the user file ") +
                      (slot.otherKeyTable ? "was written with another key table. " : "cannot be read. ") +
                      slot.unreadable);
  }
  const std::string password = passwords.Read("Password for " + context_.list.entries()[user] + ": ");
  // The identity is copied from the slot before TryPassword runs, and this copy is what the
  // returned ShownUserFile carries.
  const UserIdentity identity = slot.identity;
  PasswordTry tried = TryPassword(context_, user, password, "klf");
  // The message has said that the file changed; nothing was done.
  if (tried.kind == PasswordTry::Kind::ChangedElsewhere) throw terminal_.Refused();
  if (!tried.seal) {
    // Only a wrong password pauses, after the try, so each wrong guess costs a run at least one
    // second.
    std::this_thread::sleep_for(kWrongPasswordPause);
    throw Failure(kExitWrongPassword, kErrPermissionDenied, "The password is incorrect.");
  }
  return ShownUserFile(db_.UserFile(user), identity, std::move(*tried.seal));
}

}  // namespace keyloft::cli
