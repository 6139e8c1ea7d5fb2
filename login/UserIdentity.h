#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/InstallationLock.h"
#include "platform/MessageBox.h"
#include "platform/OsFile.h"
#include "store/seal/AccountSeal.h"

namespace keyloft {

// Said when a user file is no longer the one a window shows; nothing has
// been written.
inline constexpr char kChangedElsewhereMessage[] =
    "The user files were changed by another Keyloft window, so nothing was changed here. The users are shown again "
    "as they are now.";

// A user file as a window read it: which file the path named and its record
// 1 byte for byte (the first 3800 bytes of the file, fewer when it is
// shorter), or the number of the error that kept them from being read. Every
// write of a user record and every rewrite of a file gives record 1 a fresh
// salt, and every rewrite makes a new file, so while both stay the same the
// file holds the same user, with the same records in the same places but
// for appended ones. Two users imported from one exported file have the same
// record 1 but are different files. Windows know their users by this, not
// only by number.
// The bytes are kept in the store's compact form, which tells the same
// records apart: a thousand users cost a few hundred bytes each, not 3800.
class UserIdentity {
 public:
  // Never fails: a file that cannot be read gives an identity that says so.
  // With `record1`, that gets the bytes read too (none when nothing was).
  static UserIdentity Read(const std::filesystem::path& userFile, std::string* record1 = nullptr);
  // As Read, the way start-up reads each user file, with one open: the file
  // gets the permissions of `sharing` (as os::ReadFileStart gives them) and
  // its length goes to `size` (-1 when it could not be read).
  static UserIdentity ReadAtStart(const std::filesystem::path& userFile, std::string& record1, os::Sharing sharing,
                                  std::int64_t& size);

  // True when the file at `userFile` still holds this record 1 and, when
  // `records` is given, that many whole records. A file that is gone is never
  // the one a window shows.
  bool StillHeldBy(const std::filesystem::path& userFile, std::optional<std::int64_t> records = {}) const;

  bool operator==(const UserIdentity&) const = default;

 private:
  static UserIdentity Look(const std::filesystem::path& userFile, std::string& bytes,
                           std::optional<os::Sharing> sharing, std::int64_t& size);

  os::FileIdentity file_;
  std::string record1_;  // compact
  int error_ = -1;       // 0 once read; -1 while nothing has been read
};

// Takes the installation lock of the `db` folder that holds `userFile` and,
// when the file still holds `shown` (and `records` whole records, when
// given), runs `work(lock)` while it holds the lock: a write, or a read that
// must see one user's file whole. False, with nothing run, when the file is no
// longer the one the window shows. A lock that stays busy is an Error, like
// any failure of `work`.
template <typename Work>
bool IfStillShown(const std::filesystem::path& userFile, const UserIdentity& shown, std::optional<std::int64_t> records,
                  Work&& work) {
  const os::InstallationLock lock(userFile.parent_path());
  if (!shown.StillHeldBy(userFile, records)) return false;
  work(lock);
  return true;
}

// The user file of the account window and of the dialogs it opens: its path,
// record 1 as the window last read or wrote it, and the seal its accounts
// are kept under (classic, or the open seal of the user's password); the
// account list holds the number of records. Once another window is found to have changed the
// file, it stays changed: the window is told so, once, and goes back to the
// login window.
class ShownUserFile {
 public:
  ShownUserFile(std::filesystem::path path, UserIdentity identity, seal::AccountSeal seal = {})
      : path_(std::move(path)), identity_(std::move(identity)), seal_(std::move(seal)) {}

  const std::filesystem::path& Path() const { return path_; }
  const seal::AccountSeal& Seal() const { return seal_; }
  // After the file was sealed or written classic again under the lock.
  void SetSeal(seal::AccountSeal seal) { seal_ = std::move(seal); }

  // As the free IfStillShown; when `work` has run, record 1 is read again
  // under the lock, as this window's own.
  template <typename Work>
  bool IfStillShown(std::optional<std::int64_t> records, Work&& work) {
    if (changedElsewhere_) return false;
    changedElsewhere_ = !keyloft::IfStillShown(path_, identity_, records, [&](const os::InstallationLock& lock) {
      work(lock);
      identity_ = UserIdentity::Read(path_);
    });
    return !changedElsewhere_;
  }

  // Shows kChangedElsewhereMessage; after the box is closed the window is told,
  // the first time only.
  void SayChangedElsewhere(MessageBox& messages, const std::string& title);
  void WhenChangedElsewhere(std::function<void()> tell) { tell_ = std::move(tell); }

 private:
  std::filesystem::path path_;
  UserIdentity identity_;
  seal::AccountSeal seal_;
  bool changedElsewhere_ = false;
  std::function<void()> tell_;
};

}  // namespace keyloft
