#include "platform/OsFile.h"

#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Error.h"

namespace keyloft::os {
namespace {

int NumberForErrno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case EEXIST: return kErrFileExists;
    case ENOSPC: return kErrDiskFull;
    case EACCES: return kErrPermissionDenied;
    default: return kErrPathFileAccess;
  }
}

int NumberForWin32(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: return kErrFileNotFound;
    case ERROR_PATH_NOT_FOUND: return kErrPathNotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return kErrFileExists;
    case ERROR_DISK_FULL: return kErrDiskFull;
    case ERROR_ACCESS_DENIED: return kErrPermissionDenied;
    default: return kErrPathFileAccess;
  }
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw Error(NumberForErrno(err), what + " \"" + path.string() + "\": " + std::strerror(err));
}

[[noreturn]] void FailWin32(const std::string& what, const std::filesystem::path& path) {
  DWORD err = GetLastError();
  throw Error(NumberForWin32(err), what + " \"" + path.string() + "\" (system error " + std::to_string(err) + ")");
}

}  // namespace

// Files get the access that the folder's inherited access list gives.
Sharing SharingOf(const std::filesystem::path&) { return Sharing::Owner; }

File::File(const std::filesystem::path& path, Access access, Sharing, const std::filesystem::path& shownAs)
    : shown_(shownAs.empty() ? path : shownAs), handle_(-1) {
  int flags = _O_BINARY | _O_NOINHERIT;
  switch (access) {
    case Access::Read: flags |= _O_RDONLY; break;
    case Access::ReadWrite: flags |= _O_RDWR; break;
    case Access::CreateNew: flags |= _O_RDWR | _O_CREAT | _O_EXCL; break;
    case Access::Replace: flags |= _O_RDWR | _O_CREAT | _O_TRUNC; break;
  }
  if (_wsopen_s(&handle_, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
    Fail("Cannot open", shown_, errno);
}

File::~File() {
  if (handle_ >= 0) _close(handle_);
}

std::int64_t File::Size() const {
  struct _stati64 st {};
  if (_fstati64(handle_, &st) != 0) Fail("Cannot read the size of", shown_, errno);
  return st.st_size;
}

std::size_t File::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
  if (_lseeki64(handle_, offset, SEEK_SET) < 0) Fail("Cannot read", shown_, errno);
  std::size_t done = 0;
  while (done < buffer.size()) {
    int n = _read(handle_, buffer.data() + done, static_cast<unsigned>(buffer.size() - done));
    if (n < 0) Fail("Cannot read", shown_, errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void File::WriteAt(std::int64_t offset, std::span<const std::uint8_t> data) {
  if (_lseeki64(handle_, offset, SEEK_SET) < 0) Fail("Cannot write", shown_, errno);
  std::size_t done = 0;
  while (done < data.size()) {
    int n = _write(handle_, data.data() + done, static_cast<unsigned>(data.size() - done));
    if (n < 0) Fail("Cannot write", shown_, errno);
    done += static_cast<std::size_t>(n);
  }
}

void File::Truncate(std::int64_t size) {
  if (_chsize_s(handle_, size) != 0) Fail("Cannot cut", shown_, errno);
}

void File::Flush() {
  if (_commit(handle_) != 0) Fail("Cannot flush", shown_, errno);
}

InstallationLock::InstallationLock(const std::filesystem::path& dbFolder, std::chrono::milliseconds patience)
    : handle_(0) {
  const auto path = dbFolder / kLockFileName;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) FailWin32("Cannot open the lock file", path);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) break;
    const DWORD err = GetLastError();
    if (err != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(file);
      if (err == ERROR_LOCK_VIOLATION) throw Error(kErrPermissionDenied, kLockBusyMessage);
      SetLastError(err);
      FailWin32("Cannot lock", path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

// Closing the handle releases the lock.
InstallationLock::~InstallationLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

void ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    FailWin32("Cannot rename \"" + from.string() + "\" to", to);
}

void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
    FailWin32("Cannot rename \"" + from.string() + "\" to", to);
}

void CreateOwnerFolder(const std::filesystem::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return;
  if (GetLastError() != ERROR_ALREADY_EXISTS || !(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY))
    FailWin32("Cannot create the folder", folder);
}

// MOVEFILE_WRITE_THROUGH already makes each rename durable.
void FlushFolder(const std::filesystem::path&) {}

void RemoveFile(const std::filesystem::path& path) {
  if (!DeleteFileW(path.c_str())) FailWin32("Cannot delete", path);
}

std::filesystem::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  while (length == name.size()) {
    name.resize(name.size() * 2);
    length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  }
  name.resize(length);
  return std::filesystem::path(name).parent_path();
}

void SecureRandomBytes(std::span<std::uint8_t> buffer) {
  if (BCryptGenRandom(nullptr, buffer.data(), static_cast<ULONG>(buffer.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw Error(kErrDeviceIo, "The system's random source failed");
}

}  // namespace keyloft::os
