#include "platform/OsFile.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsErrors.h"
#include "platform/TempFile.h"
#include "platform/WindowsText.h"

// After every header of this program: the macros of <windows.h> that rename
// functions (ReplaceFile, MessageBox, ...) reach none of its declarations.
#include <windows.h>
// These need the types of <windows.h>.
#include <bcrypt.h>
#include <sddl.h>
#include <shlobj.h>

namespace keyloft::os {
namespace {

// How long an operation waits for another process (a second Keyloft window,
// a virus scanner, a backup or search indexer) that holds the file open
// without sharing it the way the operation needs, before it gives up.
constexpr std::chrono::milliseconds kSharingPatience{1000};
constexpr std::chrono::milliseconds kSharingRetryStep{20};

// The numbers of OsFile_linux.cpp for the same situations.
int NumberFor(DWORD err, const std::filesystem::path& path) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return MissingPathNumber(path);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return kErrFileExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return kErrDiskFull;
    case ERROR_ACCESS_DENIED: {
      // Windows refuses to open a folder as a file, or to replace it, as
      // access denied; elsewhere that is a path/file access error.
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return kErrPathFileAccess;
      return kErrPermissionDenied;
    }
    case ERROR_WRITE_PROTECT:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kErrPermissionDenied;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return kErrDeviceIo;
    default: return kErrPathFileAccess;
  }
}

std::string SystemMessage(DWORD err) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text, length);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L'.'))
    message.pop_back();
  if (message.empty()) return "system error " + std::to_string(err);
  return Utf8FromWide(message);
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, DWORD err) {
  throw Error(NumberFor(err, path), what + " \"" + PathText(path) + "\": " + SystemMessage(err));
}

// Runs `attempt` again while it fails with one of `transient`, for a short
// while. True when it succeeded; otherwise GetLastError() tells why not.
template <class Attempt>
bool Retrying(std::initializer_list<DWORD> transient, Attempt attempt) {
  const auto deadline = std::chrono::steady_clock::now() + kSharingPatience;
  for (;;) {
    if (attempt()) return true;
    const DWORD err = GetLastError();
    if (std::find(transient.begin(), transient.end(), err) == transient.end() ||
        std::chrono::steady_clock::now() >= deadline) {
      SetLastError(err);
      return false;
    }
    std::this_thread::sleep_for(kSharingRetryStep);
  }
}

// Opening fails with a sharing violation while another process holds the
// file without sharing it.
template <class Attempt>
bool RetryingSharingViolations(Attempt attempt) {
  return Retrying({ERROR_SHARING_VIOLATION}, attempt);
}

// Renaming over a file and deleting one also fail as access denied while
// another process has it open without delete sharing.
template <class Attempt>
bool RetryingBusyNames(Attempt attempt) {
  return Retrying({ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED, ERROR_UNABLE_TO_REMOVE_REPLACED}, attempt);
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

// The access list of a folder for its owner alone: the user running the
// program and the system, with nothing inherited from the folders above, and
// handed down to every file and folder made in it. Others, the other users of
// the machine included, get no access, as with mode 0700 on Linux. Without a
// user to name, the folder inherits its access as usual.
class OwnerOnlyAccess {
 public:
  OwnerOnlyAccess() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> user(size);
    wchar_t* sid = nullptr;
    if (GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
      const std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")(A;OICI;FA;;;SY)";
      ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                           &attributes_.lpSecurityDescriptor, nullptr);
      LocalFree(sid);
    }
    CloseHandle(token);
  }
  OwnerOnlyAccess(const OwnerOnlyAccess&) = delete;
  OwnerOnlyAccess& operator=(const OwnerOnlyAccess&) = delete;
  ~OwnerOnlyAccess() { LocalFree(attributes_.lpSecurityDescriptor); }

  SECURITY_ATTRIBUTES* attributes() { return attributes_.lpSecurityDescriptor ? &attributes_ : nullptr; }

 private:
  SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

constexpr std::size_t kLargestTransfer = std::numeric_limits<DWORD>::max() & ~std::size_t{0xFFFF};

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// Files get the access that the folder's inherited access list gives.
Sharing SharingOf(const std::filesystem::path&) { return Sharing::Owner; }

File::File(const std::filesystem::path& path, Access access, Sharing, const std::filesystem::path& shownAs)
    : shown_(shownAs.empty() ? path : shownAs), handle_(0) {
  const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (access == Access::CreateNew) disposition = CREATE_NEW;
  if (access == Access::Replace) disposition = CREATE_ALWAYS;
  // Others may read, write, rename and delete the file while it is open, as
  // on Linux: a user file is replaced by renaming a new one over it while
  // another Keyloft window may be reading it.
  HANDLE file = INVALID_HANDLE_VALUE;
  const bool opened = RetryingSharingViolations([&] {
    file = CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (!opened) Fail("Cannot open", shown_, GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    throw Error(kErrPathFileAccess, "Cannot open \"" + PathText(shown_) + "\": it is not a regular file");
  }
}

File::~File() { CloseHandle(Handle(handle_)); }

std::int64_t File::Size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(Handle(handle_), &size)) Fail("Cannot read the size of", shown_, GetLastError());
  return size.QuadPart;
}

FileStart ReadFileStart(const std::filesystem::path& path, std::span<std::uint8_t> buffer, std::optional<Sharing>) {
  const File file(path, File::Access::Read);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(Handle(file.handle_), &info))
    Fail("Cannot read the identity of", path, GetLastError());
  return {{info.dwVolumeSerialNumber,
           static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | static_cast<std::uint64_t>(info.nFileIndexLow)},
          static_cast<std::int64_t>(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow),
          file.ReadAt(0, buffer)};
}

// Each transfer names its offset, so reads and writes never move a shared
// file position: a const File can be read from several threads.
std::size_t File::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    const auto wanted = static_cast<DWORD>(std::min(buffer.size() - done, kLargestTransfer));
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), buffer.data() + done, wanted, &got, &at)) {
      const DWORD err = GetLastError();
      if (err == ERROR_HANDLE_EOF) break;
      Fail("Cannot read", shown_, err);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

void File::WriteAt(std::int64_t offset, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    const auto wanted = static_cast<DWORD>(std::min(data.size() - done, kLargestTransfer));
    DWORD put = 0;
    if (!WriteFile(Handle(handle_), data.data() + done, wanted, &put, &at))
      Fail("Cannot write", shown_, GetLastError());
    if (put == 0) Fail("Cannot write", shown_, ERROR_WRITE_FAULT);
    done += put;
  }
}

void File::Truncate(std::int64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  if (!SetFileInformationByHandle(Handle(handle_), FileEndOfFileInfo, &end, sizeof end))
    Fail("Cannot cut", shown_, GetLastError());
}

void File::Flush() {
  if (!FlushFileBuffers(Handle(handle_))) Fail("Cannot flush", shown_, GetLastError());
}

// Windows offers no early start for part of a file; its lazy writer begins
// on its own.
void File::StartWriteBack(std::int64_t, std::int64_t) {}

InstallationLock::InstallationLock(const std::filesystem::path& dbFolder, std::chrono::milliseconds patience)
    : handle_(0), folderHandle_(0) {
  const auto path = dbFolder / kLockFileName;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Without FILE_SHARE_DELETE nobody can delete the lock file while a
  // Keyloft process has it open, so the file that is locked stays the one
  // at the path.
  const bool opened = RetryingSharingViolations([&] {
    file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (!opened) Fail("Cannot open the lock file", path, GetLastError());
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) break;
    const DWORD err = GetLastError();
    if (err != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(file);
      if (err == ERROR_LOCK_VIOLATION) throw Error(kErrPermissionDenied, kLockBusyMessage);
      Fail("Cannot lock", path, err);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

// Closing the handle releases the lock.
InstallationLock::~InstallationLock() { CloseHandle(Handle(handle_)); }

namespace {

[[noreturn]] void RenameFailed(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::filesystem::path& shownAs, DWORD err) {
  if (!shownAs.empty()) Fail("Cannot write", shownAs, err);
  Fail("Cannot rename \"" + PathText(from) + "\" to", to, err);
}

}  // namespace

void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& shownAs) {
  const bool renamed = RetryingBusyNames([&] {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // A rename over a file that another process has open is refused even
    // when that process shares it for deletion; ReplaceFileW puts the new
    // file in its place all the same, and that process keeps reading the old
    // content. It would replace a folder too, which a rename never does.
    const DWORD err = GetLastError();
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (err != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      SetLastError(err);
      return false;
    }
    return ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  });
  if (!renamed) RenameFailed(from, to, shownAs, GetLastError());
}

void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& shownAs) {
  if (!RetryingBusyNames([&] { return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH); }))
    RenameFailed(from, to, shownAs, GetLastError());
}

// Windows makes no file without a name: the scratch file has one from the
// start, and the next start removes those that killed runs left in the `db`
// and app folders.
TempFile::TempFile(const std::filesystem::path& target, Sharing sharing) : target_(target) { CreateNamed(sharing); }

void TempFile::Move(bool replace) {
  file_->Flush();
  RenameToTarget(replace);
}

void CreateOwnerFolder(const std::filesystem::path& folder) {
  OwnerOnlyAccess access;
  if (CreateDirectoryW(folder.c_str(), access.attributes())) return;
  const DWORD err = GetLastError();
  if (err != ERROR_ALREADY_EXISTS) Fail("Cannot create the folder", folder, err);
  // An existing folder keeps its access list: an administrator may have
  // given it to a group, for a shared installation.
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw Error(kErrPathFileAccess, "Cannot create the folder \"" + PathText(folder) + "\": a file has its name");
}

// A file gets its access from the access list that its folder hands down:
// there is nothing to set on the file itself.
void SetFileSharing(const std::filesystem::path&, Sharing) {}

void FlushFolder(const std::filesystem::path& folder) {
  // A folder opens as a handle only with backup semantics; flushing it needs
  // write access.
  HANDLE handle = INVALID_HANDLE_VALUE;
  const bool opened = RetryingSharingViolations([&] {
    handle = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return handle != INVALID_HANDLE_VALUE;
  });
  if (!opened) Fail("Cannot open the folder", folder, GetLastError());
  const bool flushed = FlushFileBuffers(handle);
  const DWORD err = GetLastError();
  CloseHandle(handle);
  // File systems that cannot flush a folder (FAT, network shares) say so;
  // the renames there are as durable as the system makes them.
  if (!flushed && err != ERROR_INVALID_FUNCTION && err != ERROR_NOT_SUPPORTED && err != ERROR_ACCESS_DENIED)
    Fail("Cannot flush the folder", folder, err);
}

void RemoveFile(const std::filesystem::path& path) {
  if (!RetryingBusyNames([&] { return DeleteFileW(path.c_str()); })) Fail("Cannot delete", path, GetLastError());
}

std::filesystem::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0)
      throw Error(kErrPathNotFound, "Cannot find the folder of the running program: " + SystemMessage(GetLastError()));
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

std::filesystem::path HomeFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path home;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &folder))) home = folder;
  CoTaskMemFree(folder);
  return home;
}

void SecureRandomBytes(std::span<std::uint8_t> buffer) {
  // BCryptGenRandom refuses an empty buffer, which may have no address.
  if (buffer.empty()) return;
  if (BCryptGenRandom(nullptr, buffer.data(), static_cast<ULONG>(buffer.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw Error(kErrDeviceIo, "The system's random source failed");
}

}  // namespace keyloft::os
