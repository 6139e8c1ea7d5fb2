#include "login/UserIdentity.h"

#include <system_error>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "store/RecordCodec.h"

namespace keyloft {

UserIdentity UserIdentity::Read(const std::filesystem::path& userFile) {
  UserIdentity identity;
  try {
    const os::File file(userFile, os::File::Access::Read);
    std::vector<std::uint8_t> bytes(kRecordSize);
    bytes.resize(file.ReadAt(0, bytes));
    identity.record1_.assign(bytes.begin(), bytes.end());
    identity.error_ = 0;
  } catch (const Error& e) {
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
