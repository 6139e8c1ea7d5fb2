// The operating-system layer behaves the same on every system: the same error
// numbers for the same situations, files that others may replace and remove
// while they are open, and reads at offsets that share no file position.
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Error.h"
#include "platform/TempFile.h"
#include "tests/support/ErrorNumber.h"
#include "tests/support/TempFolder.h"

#ifdef _WIN32
#include <set>

#include <windows.h>
// These need the types of <windows.h>.
#include <aclapi.h>
#include <sddl.h>
#endif

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace keyloft {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using os::File;
using test::ErrorNumber;
using test::ReadBytes;
using test::WriteBytes;

class OsFile : public testing::Test {
 protected:
  // Each test starts with exactly the names "file", "folder" and "other" in its folder, with known
  // contents.
  OsFile() {
    WriteBytes(file_, "file");
    WriteBytes(other_, "other");
    fs::create_directories(folder_);
  }

  test::TempFolder temp_;
  // These members depend on temp_, which is declared first and so exists before they are built
  // from its path.
  const fs::path dir_ = temp_.path();
  const fs::path file_ = dir_ / "file";
  const fs::path other_ = dir_ / "other";
  const fs::path folder_ = dir_ / "folder";
  const fs::path missing_ = dir_ / "missing";

  // The names in the test's folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(OsFile, TheSameSituationGivesTheSameErrorNumberOnEverySystem) {
  using Access = File::Access;
  struct Case {
    const char* situation;
    std::function<void()> action;
    int number;
  };
  const Case cases[] = {
      {"open a missing file", [&] { File(missing_, Access::Read); }, kErrFileNotFound},
      {"open an empty path", [&] { File("", Access::Read); }, kErrFileNotFound},
      {"open in a missing folder", [&] { File(missing_ / "file", Access::ReadWrite); }, kErrFileNotFound},
      {"create in a missing folder", [&] { File(missing_ / "file", Access::CreateNew); }, kErrFileNotFound},
      {"a file taken for a folder", [&] { File(file_ / "file", Access::Read); }, kErrPathNotFound},
      {"create a file that exists", [&] { File(file_, Access::CreateNew); }, kErrFileExists},
      {"write to a folder", [&] { File(folder_, Access::ReadWrite); }, kErrPathFileAccess},
      {"rename onto an existing name", [&] { os::RenameNoReplace(file_, other_); }, kErrFileExists},
      {"rename a missing file", [&] { os::RenameNoReplace(missing_, dir_ / "new"); }, kErrFileNotFound},
      {"replace with a missing file", [&] { os::RenameReplacing(missing_, file_); }, kErrFileNotFound},
      {"replace a folder", [&] { os::RenameReplacing(file_, folder_); }, kErrPathFileAccess},
      {"remove a missing file", [&] { os::RemoveFile(missing_); }, kErrFileNotFound},
      {"remove a folder as a file", [&] { os::RemoveFile(folder_); }, kErrPathFileAccess},
      {"make a folder where a file is", [&] { os::CreateOwnerFolder(file_); }, kErrPathFileAccess},
      {"make a folder in a missing folder", [&] { os::CreateOwnerFolder(missing_ / "db"); }, kErrFileNotFound},
      {"flush a missing folder", [&] { os::FlushFolder(missing_); }, kErrFileNotFound},
      {"lock in a missing folder", [&] { os::InstallationLock(missing_, 50ms); }, kErrFileNotFound},
      {"a scratch file in a missing folder", [&] { os::TempFile(missing_ / "file", os::Sharing::Owner); },
       kErrFileNotFound},
      {"a scratch file moved to an existing name", [&] { os::TempFile(other_, os::Sharing::Owner).MoveToNewTarget(); },
       kErrFileExists},
      {"a scratch file moved onto a folder", [&] { os::TempFile(folder_, os::Sharing::Owner).MoveToNewTarget(); },
       kErrFileExists},
      {"a scratch file moved over a folder", [&] { os::TempFile(folder_, os::Sharing::Owner).MoveReplacingTarget(); },
       kErrPathFileAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    EXPECT_EQ(ErrorNumber(c.action), c.number);
  }
  // After every failed action, both files keep their contents and no new name, scratch or
  // otherwise, has appeared.
  EXPECT_EQ(ReadBytes(file_), "file");
  EXPECT_EQ(ReadBytes(other_), "other");
  EXPECT_EQ(Names(), (std::vector<std::string>{"file", "folder", "other"}));
}

#ifndef _WIN32
// Only regular files open, and none through a link: a pipe at the place of
// the `id` file, the options or the key table file is refused at once
// rather than waited on, and no write goes through a link to another file.
TEST_F(OsFile, APipeAFolderOrALinkIsRefusedAtOnce) {
  const fs::path pipe = dir_ / "pipe", link = dir_ / "link";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(file_, link);
  // Every access mode is tried on each of the pipe, the folder and the link, nine openings in all.
  for (const auto access : {File::Access::Read, File::Access::ReadWrite, File::Access::Replace}) {
    for (const auto& path : {pipe, folder_, link}) {
      SCOPED_TRACE(os::PathText(path));
      EXPECT_EQ(ErrorNumber([&] { File(path, access); }), kErrPathFileAccess);
    }
  }
  // Even Replace through the link leaves the link's target unchanged.
  EXPECT_EQ(ReadBytes(file_), "file");
}
#endif

// The message shows the path as the user would type it, in any language.
TEST_F(OsFile, MessagesNameThePathAsText) {
  // The folder name has a non-ASCII letter and an apostrophe, so the message has to carry both as
  // the user would type them.
  const fs::path path = dir_ / fs::path(u8"Jürgen's Ordner") / "0";
  try {
    File file(path, File::Access::Read);
    FAIL() << "opened a missing file";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"" + os::PathText(path) + "\""), std::string::npos) << message;
    // No doubled backslash may appear, so the path is not escaped the way a string literal would
    // be.
    EXPECT_EQ(message.find("\\\\"), std::string::npos) << message;
  }
}

// Another Keyloft window, a virus scanner or an indexer may have a user file
// open while it is replaced or removed.
TEST_F(OsFile, AFileOpenElsewhereCanBeReplacedAndRemoved) {
  // The reader is opened before the replace and stays open across it.
  const File reader(file_, File::Access::Read);
  {
    os::TempFile temp(file_, os::Sharing::Owner);
    const std::string text = "new content";
    temp.file().WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    temp.MoveReplacingTarget();
  }
  EXPECT_EQ(ReadBytes(file_), "new content");
  std::array<std::uint8_t, 8> old{};
  // The old handle still reads the old four bytes "file" through an eight-byte buffer, and ReadAt
  // returns the count actually read.
  EXPECT_EQ(std::string(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(reader.ReadAt(0, old))), "file");

  {
    const File another(file_, File::Access::ReadWrite);
    // Removal succeeds while another read-write handle is open, and the name is gone once that
    // handle closes.
    EXPECT_EQ(ErrorNumber([&] { os::RemoveFile(file_); }), 0);
  }
  EXPECT_FALSE(fs::exists(file_));
}

// The file gets 32 blocks of 4096 bytes, each filled with its own index. Four threads share one
// reader and make 400 reads each from block (t * 7 + i) % 32. For example, t = 1 and i = 30 give
// block 5, at offset 20480.
TEST_F(OsFile, ReadsAtOffsetsFromSeveralThreadsGetTheirOwnBytes) {
  constexpr int kBlocks = 32;
  constexpr std::size_t kBlockSize = 4096;
  {
    File writer(file_, File::Access::Replace);
    std::vector<std::uint8_t> block(kBlockSize);
    for (int b = 0; b < kBlocks; ++b) {
      block.assign(kBlockSize, static_cast<std::uint8_t>(b));
      writer.WriteAt(static_cast<std::int64_t>(b * kBlockSize), block);
    }
  }
  const File reader(file_, File::Access::Read);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::array<std::uint8_t, kBlockSize> got{};
      for (int i = 0; i < 400; ++i) {
        const int b = (t * 7 + i) % kBlocks;
        const std::size_t n = reader.ReadAt(static_cast<std::int64_t>(b * kBlockSize), got);
        // Only the first and last byte are checked, which is enough to catch a read that landed at
        // another block's offset or came up short.
        if (n != kBlockSize || got.front() != b || got.back() != b) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

#ifdef __linux__
// A scratch file has no name in its folder until its move, so that a process
// killed before then leaves nothing behind; a failed move leaves nothing
// either.
TEST_F(OsFile, AScratchFileHasNoNameBeforeItsMove) {
  struct Case {
    const char* how;
    fs::path target;
    std::function<void(os::TempFile&)> end;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"never moved", dir_ / "new", [](os::TempFile&) {}, {"file", "folder", "other"}},
      {"moved to a new name",
       dir_ / "new",
       [](os::TempFile& t) { t.MoveToNewTarget(); },
       {"file", "folder", "new", "other"}},
      {"moved replacing its target",
       file_,
       [](os::TempFile& t) { t.MoveReplacingTarget(); },
       {"file", "folder", "other"}},
      {"moved to an existing name", other_, [](os::TempFile& t) { t.MoveToNewTarget(); }, {"file", "folder", "other"}},
      {"moved over a folder", folder_, [](os::TempFile& t) { t.MoveReplacingTarget(); }, {"file", "folder", "other"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const auto before = Names();
    {
      os::TempFile temp(c.target, os::Sharing::Owner);
      const std::string text = "scratch";
      temp.file().WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
      temp.file().Flush();
      // Even after writing and flushing, the scratch file adds no name to the folder.
      EXPECT_EQ(Names(), before);
      // The failed moves' errors are the table's above.
      ErrorNumber([&] { c.end(temp); });
    }
    // Only a successful move to a new name adds a name ("new"). The failed moves leave the folder
    // as it was, and the replacing move keeps the same three names.
    EXPECT_EQ(Names(), c.after);
    // The target file is rewritten and "new" removed so that the next case starts from the same
    // folder.
    WriteBytes(file_, "file");
    fs::remove(dir_ / "new");
  }
  // The failed move to the existing name did not overwrite "other".
  EXPECT_EQ(ReadBytes(other_), "other");
}
#endif

#ifdef _WIN32
// A process that holds a file without sharing it, the way some scanners and
// backup programs do, until it lets go.
class ExclusiveHolder {
 public:
  // A share mode of 0 lets no other open succeed until the handle is closed.
  explicit ExclusiveHolder(const fs::path& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ExclusiveHolder() { LetGo(); }
  bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }
  void LetGo() {
    // std::exchange marks the handle closed, so a second LetGo, or the destructor after one, does
    // nothing.
    if (holds()) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE handle_;
};

TEST_F(OsFile, AFileHeldWithoutSharingIsWaitedForBriefly) {
  struct Case {
    const char* what;
    std::function<void()> action;
  };
  const Case cases[] = {
      {"replace", [&] { os::RenameReplacing(other_, file_); }},
      {"remove", [&] { os::RemoveFile(file_); }},
      {"open", [&] { File(file_, File::Access::ReadWrite); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // "other" is rewritten for each case because the replace case moves it onto file_.
    WriteBytes(other_, "other");
    ExclusiveHolder holder(file_);
    ASSERT_TRUE(holder.holds());
    // The holder lets go after 200 ms, so the action succeeds only if it waits at least that long
    // instead of failing at once.
    std::thread letGo([&] {
      std::this_thread::sleep_for(200ms);
      holder.LetGo();
    });
    EXPECT_EQ(ErrorNumber(c.action), 0);
    letGo.join();
    // The contents of file_ are restored for the next case, since the replace and remove cases
    // change or delete it.
    WriteBytes(file_, "file");
  }
}

std::wstring SidText(PSID sid) {
  wchar_t* text = nullptr;
  // On failure "?" is returned, which no real SID text equals, so the comparison fails visibly.
  if (!ConvertSidToStringSidW(sid, &text)) return L"?";
  std::wstring copy = text;
  LocalFree(text);
  return copy;
}

std::wstring CurrentUser() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  std::vector<std::uint8_t> user(256);
  DWORD size = 0;
  // The TOKEN_USER is read into a 256-byte buffer, and its SID is converted to text.
  GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size);
  CloseHandle(token);
  return SidText(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
}

// Everyone whom the access list of `path` grants anything.
std::set<std::wstring> Granted(const fs::path& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS)
    return {L"(no access list)"};
  std::set<std::wstring> granted;
  // Only access-allowed entries are collected, so a deny entry adds no one to the set.
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)) && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE)
      granted.insert(SidText(&ace->SidStart));
  }
  // dacl points into the descriptor, so the descriptor is freed only after the last entry has been
  // read.
  LocalFree(descriptor);
  return granted;
}

TEST_F(OsFile, ANewFolderIsForItsOwnerAndTheSystemAlone) {
  const fs::path db = dir_ / "db";
  os::CreateOwnerFolder(db);
  // The well-known SID of the local system account.
  const std::wstring system = L"S-1-5-18";
  // The set must equal exactly the owner and the system: any other account granted access fails
  // the test.
  EXPECT_EQ(Granted(db), (std::set<std::wstring>{CurrentUser(), system}));
}

TEST_F(OsFile, AFileHeldWithoutSharingForLongIsAPermissionError) {
  ExclusiveHolder holder(file_);
  ASSERT_TRUE(holder.holds());
  // When the holder never lets go, the brief wait ends in a permission error for both the replace
  // and the open.
  EXPECT_EQ(ErrorNumber([&] { os::RenameReplacing(other_, file_); }), kErrPermissionDenied);
  EXPECT_EQ(ErrorNumber([&] { File(file_, File::Access::Read); }), kErrPermissionDenied);
}
#endif

}  // namespace
}  // namespace keyloft
