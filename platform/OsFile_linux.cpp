#include "platform/OsFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsErrors.h"
#include "platform/TempFile.h"

namespace keyloft::os {
namespace {

int NumberFor(int err, const std::filesystem::path& path) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return MissingPathNumber(path);
    case EEXIST: return kErrFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    case EIO: return kErrDeviceIo;
    default: return kErrPathFileAccess;
  }
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw Error(NumberFor(err, path), what + " \"" + PathText(path) + "\": " + std::strerror(err));
}

mode_t ModeFor(Sharing sharing) { return sharing == Sharing::Group ? 0660 : 0600; }

// The effective user of this process, which never changes while it runs.
uid_t ThisUser() {
  static const uid_t user = ::geteuid();
  return user;
}

// Opens a regular file at `path` with `flags` and tells what it is in `st`.
// Never through a link at the path, and never waiting for a pipe: without
// O_NONBLOCK, opening one would wait for a writer forever.
int OpenRegular(const std::filesystem::path& path, int flags, mode_t mode, const std::filesystem::path& shown,
                struct stat& st) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, mode);
  if (fd < 0) {
    if (errno == ELOOP) throw Error(kErrPathFileAccess, "Cannot open \"" + PathText(shown) + "\": it is a link");
    Fail("Cannot open", shown, errno);
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Error(kErrPathFileAccess, "Cannot open \"" + PathText(shown) + "\": it is not a regular file");
  }
  return fd;
}

// Gives the open file `fd`, looked at as `st`, the permissions of `sharing`
// when it is this user's and has others.
void GiveSharing(int fd, const struct stat& st, Sharing sharing) {
  const mode_t wanted = ModeFor(sharing);
  if (st.st_uid == ThisUser() && (st.st_mode & 07777) != wanted) static_cast<void>(::fchmod(fd, wanted));
}

// Reads up to buffer.size() bytes at offset; fewer only at the end of the file.
std::size_t ReadFully(int fd, std::int64_t offset, std::span<std::uint8_t> buffer, const std::filesystem::path& shown) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::pread(fd, buffer.data() + done, buffer.size() - done, offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", shown, errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

Sharing SharingOf(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IRWXG) == S_IRWXG) return Sharing::Group;
  return Sharing::Owner;
}

File::File(const std::filesystem::path& path, Access access, Sharing sharing, const std::filesystem::path& shownAs)
    : shown_(shownAs.empty() ? path : shownAs), handle_(-1) {
  int flags = 0;
  switch (access) {
    case Access::Read: flags = O_RDONLY; break;
    case Access::ReadWrite: flags = O_RDWR; break;
    case Access::CreateNew: flags = O_RDWR | O_CREAT | O_EXCL; break;
    case Access::Replace: flags = O_RDWR | O_CREAT | O_TRUNC; break;
  }
  struct stat st {};
  const int fd = OpenRegular(path, flags, ModeFor(sharing), shown_, st);
  handle_ = fd;
  // The umask can take away any access that `sharing` asks for, the owner's
  // own included.
  if (access == Access::CreateNew && ::fchmod(fd, ModeFor(sharing)) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(path.c_str());
    Fail("Cannot set the permissions of", shown_, err);
  }
}

File::~File() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::int64_t File::Size() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) Fail("Cannot read the size of", shown_, errno);
  return st.st_size;
}

std::size_t File::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
  return ReadFully(static_cast<int>(handle_), offset, buffer, shown_);
}

FileStart ReadFileStart(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                        std::optional<Sharing> sharing) {
  struct stat st {};
  const int fd = OpenRegular(path, O_RDONLY, 0, path, st);
  FileStart start{{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}, st.st_size, 0};
  try {
    if (sharing) GiveSharing(fd, st, *sharing);
    start.read = ReadFully(fd, 0, buffer, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return start;
}

void File::WriteAt(std::int64_t offset, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(static_cast<int>(handle_), data.data() + done, data.size() - done,
                         offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write", shown_, errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

void File::Truncate(std::int64_t size) {
  if (::ftruncate(static_cast<int>(handle_), size) != 0) Fail("Cannot cut", shown_, errno);
}

void File::Flush() {
  if (::fsync(static_cast<int>(handle_)) != 0) Fail("Cannot flush", shown_, errno);
}

void File::StartWriteBack(std::int64_t offset, std::int64_t size) {
  // A failure shows at the Flush that follows.
  ::sync_file_range(static_cast<int>(handle_), offset, size, SYNC_FILE_RANGE_WRITE);
}

namespace {

// Opens the lock file, made when it is missing. Only a regular file is
// used, never through a link, and a pipe in its place is never waited on.
int OpenLockFile(const std::filesystem::path& path, Sharing sharing) {
  try {
    const File created(path, File::Access::CreateNew, sharing);
  } catch (const Error& e) {
    if (e.number() != kErrFileExists) throw;
  }
  // flock needs no write access: every account that may read the lock file
  // can take the lock, in a shared installation too.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0 && errno != ELOOP) Fail("Cannot open the lock file", path, errno);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    throw Error(kErrPathFileAccess,
                "The lock file \"" + PathText(path) + "\" is not a regular file. Remove it; Keyloft makes a new one.");
  }
  return fd;
}

// True while `path` names the file open as `fd`.
bool StillAt(int fd, const std::filesystem::path& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Takes an exclusive flock of `fd`, waiting until `deadline` at most; closes
// `fd` when it fails.
void LockOrClose(int fd, const std::filesystem::path& path, std::chrono::steady_clock::time_point deadline) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (err == EWOULDBLOCK) throw Error(kErrPermissionDenied, kLockBusyMessage);
      Fail("Cannot lock", path, err);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

// The lock is taken on the lock file and on the `db` folder itself. Anyone
// who may write the folder can delete the lock file, and a writer that then
// made and locked a new one would no longer shut out the one that holds the
// old: the folder cannot be deleted or replaced while it holds user files,
// so its lock holds whatever happens to the lock file. The lock file stays
// for the programs of earlier versions, which lock only that.
InstallationLock::InstallationLock(const std::filesystem::path& dbFolder, std::chrono::milliseconds patience)
    : handle_(-1), folderHandle_(-1) {
  const auto path = dbFolder / kLockFileName;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const int fd = OpenLockFile(path, SharingOf(dbFolder));
    LockOrClose(fd, path, deadline);
    // A lock file deleted or replaced while this process waited for it locks
    // nothing any more: the one now at the path is taken instead.
    if (StillAt(fd, path)) {
      handle_ = fd;
      break;
    }
    ::close(fd);
  }
  const int folder = ::open(dbFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    const int err = errno;
    ::close(static_cast<int>(handle_));
    Fail("Cannot open the folder", dbFolder, err);
  }
  try {
    LockOrClose(folder, dbFolder, deadline);
  } catch (const Error&) {
    ::close(static_cast<int>(handle_));
    throw;
  }
  folderHandle_ = folder;
}

InstallationLock::~InstallationLock() {
  ::close(static_cast<int>(folderHandle_));
  ::close(static_cast<int>(handle_));
}

namespace {

[[noreturn]] void RenameFailed(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::filesystem::path& shownAs, int err) {
  if (!shownAs.empty()) Fail("Cannot write", shownAs, err);
  Fail("Cannot rename \"" + PathText(from) + "\" to", to, err);
}

}  // namespace

void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& shownAs) {
  if (::rename(from.c_str(), to.c_str()) != 0) RenameFailed(from, to, shownAs, errno);
}

void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& shownAs) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) RenameFailed(from, to, shownAs, errno);
  // The file system cannot rename without replacing: a hard link refuses an
  // existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) RenameFailed(from, to, shownAs, errno);
  if (::unlink(from.c_str()) != 0) Fail("Cannot remove the old name", from, errno);
}

namespace {

// Gives the file without a name that is open as `fd` the name `to`. A link
// never replaces a file: an existing `to` is a kErrFileExists error.
void LinkUnnamed(int fd, const std::filesystem::path& to, const std::filesystem::path& shownAs) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  // Without /proc, the descriptor itself is linked, which the system may
  // allow to privileged processes only.
  if (errno != ENOENT || ::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) != 0)
    Fail("Cannot write", shownAs, errno);
}

}  // namespace

// The scratch file is made without a name, so that a process killed while it
// writes one leaves nothing behind. File systems (and kernels) that cannot
// make such a file get a named scratch file instead.
TempFile::TempFile(const std::filesystem::path& target, Sharing sharing) : target_(target) {
  const int fd = ::open(Folder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, ModeFor(sharing));
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR) {
      CreateNamed(sharing);
      return;
    }
    Fail("Cannot open", target_, errno);
  }
  file_.reset(new File(fd, target_));
  // As for every file created: exactly what `sharing` asks for, whatever the umask.
  if (::fchmod(fd, ModeFor(sharing)) != 0) Fail("Cannot set the permissions of", target_, errno);
}

void TempFile::Move(bool replace) {
  file_->Flush();
  if (!path_.empty()) {
    RenameToTarget(replace);
    return;
  }
  const int fd = static_cast<int>(file_->handle_);
  if (replace) {
    // A link cannot replace the target: the whole, flushed file gets a fresh
    // scratch name beside it, and a rename puts it in the target's place; the
    // file stays open meanwhile, so nothing else lies between the two system
    // calls. Only a process killed in that moment leaves the scratch file
    // behind: in the `db` and app folders the next start removes it; beside
    // an exported file it stays.
    const std::filesystem::path scratch = ScratchName();
    LinkUnnamed(fd, scratch, target_);
    path_ = scratch;
    RenameReplacing(path_, target_, target_);
  } else {
    LinkUnnamed(fd, target_, target_);
  }
  moved_ = true;
  file_.reset();
  FlushFolder(Folder());
}

void CreateOwnerFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail("Cannot create the folder", folder, errno);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) Fail("Cannot read the folder", folder, errno);
  if (!S_ISDIR(st.st_mode))
    throw Error(kErrPathFileAccess, "Cannot create the folder \"" + PathText(folder) + "\": a file has its name");
  // The umask may have taken the owner's own access from a new folder, or
  // from one that an earlier run made. The group's access stays (a shared
  // installation), and so does a set-group-ID bit inherited from above. A
  // folder on a medium that cannot be changed is still used as it is.
  const mode_t mode = st.st_mode & 07777;
  const mode_t wanted = (mode | S_IRWXU) & ~S_IRWXO;
  if (wanted != mode && st.st_uid == ThisUser()) static_cast<void>(::chmod(folder.c_str(), wanted));
}

void SetFileSharing(const std::filesystem::path& file, Sharing sharing) {
  // A look at the name first: most files are right already, and only a
  // regular file of this user is ever opened.
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ThisUser() ||
      (st.st_mode & 07777) == ModeFor(sharing))
    return;
  // The change goes to the file that was looked at, whatever another account
  // that may write the folder puts at the name in between.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) GiveSharing(fd, st, sharing);
  ::close(fd);
}

void FlushFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot open the folder", folder, errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) Fail("Cannot flush the folder", folder, err);
}

void RemoveFile(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) Fail("Cannot delete", path, errno);
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw Error(kErrPathNotFound, "Cannot find the folder of the running program: " + ec.message());
  return program.parent_path();
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

void SecureRandomBytes(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::getrandom(buffer.data() + done, buffer.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(kErrDeviceIo, std::string("The system's random source failed: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace keyloft::os
