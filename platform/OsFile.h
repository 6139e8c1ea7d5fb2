#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

namespace keyloft::os {

class TempFile;

// The path as UTF-8 text, the way messages show it: the system's own
// separators, nothing quoted or escaped.
inline std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// Who may use a file that Keyloft creates. Files are their owner's alone,
// except in a folder that an administrator has given to a group (the group
// may read, write and search it: a shared installation), where the group may
// read and write them too. Others never get access.
enum class Sharing { Owner, Group };
// Group when the folder grants its group read, write and search access.
Sharing SharingOf(const std::filesystem::path& folder);

// Which file a path named when it was opened: two open files are the same
// file exactly when their identities are equal. A file written anew and
// renamed into place is a new file; a renamed file stays the same one.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What one open of a file found: which file it was, its size, and how many
// bytes of its start were read.
struct FileStart {
  FileIdentity identity;
  std::int64_t size = 0;
  std::size_t read = 0;
};

// A file opened for positioned reads and writes; it is closed when the object
// goes. Every failure is a keyloft::Error naming the file. Only a regular
// file opens: a folder, a device or a pipe at the path is an error, and the
// open never waits for one. On Linux a symbolic link at the path is an error
// too (a link in the folders above it is followed): a file the user picks
// outside the app folder is resolved first (ResolvedPath).
class File {
 public:
  enum class Access {
    Read,       // existing file, read only
    ReadWrite,  // existing file
    CreateNew,  // a new file; an existing one is an error
    Replace,    // a new or emptied file
  };

  // A file that is created (CreateNew) gets exactly the permissions `sharing`
  // asks for, whatever the process's umask. Failures name `shownAs` when it is
  // given: a scratch file is named by the file it stands for.
  File(const std::filesystem::path& path, Access access, Sharing sharing = Sharing::Owner,
       const std::filesystem::path& shownAs = {});
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  std::int64_t Size() const;
  // Reads up to buffer.size() bytes at offset; fewer only at the end of the file.
  std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;
  void WriteAt(std::int64_t offset, std::span<const std::uint8_t> data);
  // Cuts the file to `size` bytes.
  void Truncate(std::int64_t size);
  // Writes what the system still buffers to stable storage.
  void Flush();
  // Lets the system begin to write bytes offset to offset + size - 1 to
  // stable storage without waiting for them, so that a later Flush has less
  // left to do. It promises nothing: only Flush makes them durable.
  void StartWriteBack(std::int64_t offset, std::int64_t size);

 private:
  friend class TempFile;
  friend FileStart ReadFileStart(const std::filesystem::path&, std::span<std::uint8_t>, std::optional<Sharing>);
  // Takes over a file that the system has opened already: a scratch file
  // without a name.
  File(std::intptr_t handle, std::filesystem::path shownAs) : shown_(std::move(shownAs)), handle_(handle) {}

  std::filesystem::path shown_;
  std::intptr_t handle_;  // the system's file descriptor or handle
};

// Reads up to buffer.size() bytes from the start of the file at `path`, opened
// as File opens it for reading, with the same errors. With `sharing`, a file
// of this process's user also gets the permissions that SetFileSharing would
// give it, from the same open: reading a folder of files costs one open and
// one look at each.
FileStart ReadFileStart(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                        std::optional<Sharing> sharing = {});

// Renames in one atomic step, replacing a file at `to`. A failure names both
// paths, or says "Cannot write" `shownAs` when that is given: a scratch file
// is named by the file it stands for.
void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& shownAs = {});
// Renames, failing with kErrFileExists when `to` exists (nothing is
// replaced); failures as RenameReplacing's.
void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& shownAs = {});
// The path with every symbolic link resolved, for a file the user picked; the
// path as it is when it cannot be resolved (the open then says why).
inline std::filesystem::path ResolvedPath(const std::filesystem::path& path) {
  std::error_code ec;
  auto resolved = std::filesystem::canonical(path, ec);
  return ec ? path : resolved;
}
// Creates a folder for its owner alone, whatever the umask. An existing folder
// is no error; it only loses any access for others, which a folder of user
// files never needs, and gets back any access its owner lacks (a umask without
// owner write made it unwritable).
void CreateOwnerFolder(const std::filesystem::path& folder);
// Gives a file of this process's user exactly the permissions that `sharing`
// asks for, as a file created now gets them: a file made before that rule, or
// before an administrator shared its folder, comes into line. A file of
// another user, a link, anything but a regular file and a missing file are
// left as they are; so is a file whose permissions cannot be changed (a
// medium that cannot be written), which still works as it is.
void SetFileSharing(const std::filesystem::path& file, Sharing sharing);
// Makes renames and new names inside the folder durable.
void FlushFolder(const std::filesystem::path& folder);
// Removes a file; a missing file is an error.
void RemoveFile(const std::filesystem::path& path);
// The folder that holds the running program; an Error when the system cannot
// tell.
std::filesystem::path ProgramFolder();
// The user's home folder (on Windows the profile folder), where a program
// started for the user works; empty when the system cannot tell.
std::filesystem::path HomeFolder();
// Fills the buffer from the operating system's secure random source.
void SecureRandomBytes(std::span<std::uint8_t> buffer);

}  // namespace keyloft::os
