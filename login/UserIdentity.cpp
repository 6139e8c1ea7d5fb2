#include "login/UserIdentity.h"

#include <span>
#include <system_error>
#include <utility>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/cipher/RecordCodec.h"

namespace keyloft {

UserIdentity UserIdentity::Read(const std::filesystem::path& userFile, std::string* record1) {
  UserIdentity identity;
  std::string read;
  std::string& bytes = record1 ? *record1 : read;
  bytes.clear();
  try {
    const os::File file(userFile, os::File::Access::Read);
    bytes.resize(kRecordSize);
    bytes.resize(file.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())));
    identity.file_ = file.Identity();
    identity.record1_ = CompactRecord(bytes);
    identity.error_ = 0;
  } catch (const Error& e) {
    bytes.clear();
    identity.error_ = e.number();
  }
  return identity;
}

bool UserIdentity::StillHeldBy(const std::filesystem::path& userFile, std::optional<std::int64_t> records) const {
  const UserIdentity now = Read(userFile);
  if (now.error_ == kErrFileNotFound || now != *this) return false;
  if (!records) return true;
  std::error_code ec;
  const auto size = std::filesystem::file_size(userFile, ec);
  return !ec && static_cast<std::int64_t>(size / kRecordSize) == *records;
}

void ShownUserFile::SayChangedElsewhere(MessageBox& messages, const std::string& title) {
  messages.Show(kChangedElsewhereMessage, title);
  if (auto tell = std::exchange(tell_, {})) tell();
}

}  // namespace keyloft
