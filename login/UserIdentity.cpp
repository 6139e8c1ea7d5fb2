/*
 * Reads the identity of a user file through one private reader, Look, which Read, ReadAtStart and
 * StillHeldBy all share. Look reads at most one record's worth of the file's start and keeps the
 * file's OS identity, the compacted bytes and a zero error. When the read throws an Error, it
 * clears the bytes and keeps the error's number instead. StillHeldBy reads the file afresh and
 * compares the result with the identity a window kept.
 */
#include "login/UserIdentity.h"

#include <span>
#include <utility>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/cipher/RecordCodec.h"

namespace keyloft {

UserIdentity UserIdentity::Look(const std::filesystem::path& userFile, std::string& bytes,
                                std::optional<os::Sharing> sharing, std::int64_t& size) {
  UserIdentity identity;
  // Set before the read so that a read that throws leaves -1 in the caller's size.
  size = -1;
  try {
    bytes.resize(kRecordSize);
    const os::FileStart start =
        os::ReadFileStart(userFile, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), sharing);
    // The buffer shrinks to what was actually read, so a file shorter than one record keeps only
    // its own bytes.
    bytes.resize(start.read);
    size = start.size;
    identity.file_ = start.identity;
    identity.record1_ = CompactRecord(bytes);
    identity.error_ = 0;
  } catch (const Error& e) {
    bytes.clear();
    identity.error_ = e.number();
  }
  return identity;
}

UserIdentity UserIdentity::Read(const std::filesystem::path& userFile, std::string* record1) {
  std::string read;
  std::int64_t size = 0;
  return Look(userFile, record1 ? *record1 : read, std::nullopt, size);
}

UserIdentity UserIdentity::ReadAtStart(const std::filesystem::path& userFile, std::string& record1, os::Sharing sharing,
                                       std::int64_t& size) {
  return Look(userFile, record1, sharing, size);
}

bool UserIdentity::StillHeldBy(const std::filesystem::path& userFile, std::optional<std::int64_t> records) const {
  std::string record1;
  std::int64_t size = 0;
  const UserIdentity now = Look(userFile, record1, std::nullopt, size);
  // A missing file fails even against an identity that recorded the same not-found error, which
  // would otherwise compare equal.
  if (now.error_ == kErrFileNotFound || now != *this) return false;
  // Only whole records count: a 7700-byte file holds 7700 / 3800 = 2, and its partial tail is
  // ignored.
  return !records || size / kRecordSize == *records;
}

void ShownUserFile::SayChangedElsewhere(MessageBox& messages, const std::string& title) {
  messages.Show(kChangedElsewhereMessage, title);
  // std::exchange empties tell_ before it runs, so the window is told only once, however often
  // this is called.
  if (auto tell = std::exchange(tell_, {})) tell();
}

}  // namespace keyloft
