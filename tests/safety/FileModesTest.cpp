// Every file and folder Keyloft makes is its owner's alone; where an
// administrator has given the `db` folder to a group, the group may read and
// write the files in it too. Others never get access, whatever the umask, and
// files of an earlier version come into line at the next start.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/Options.h"
#include "login/Login.h"
#include "login/UserFileCopy.h"
#include "login/UserFolder.h"
#include "platform/TempFile.h"
#include "store/cipher/KeyTables.h"
#include "store/database.h"
#include "tests/fakes/FakeRegistry.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/CheapSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/OtherKeyTables.h"

namespace keyloft {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

void SetMode(const std::filesystem::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

class FileModes : public testing::Test {
 protected:
  FileModes() : umask_(umask(0)) {}
  ~FileModes() override { umask(umask_); }

  // Starts KLFVAULT's login logic on the app folder, which makes the `db` folder.
  void StartUpIn(Database& db) {
    test::FakeServices fakes;
    WrongPasswordDelay contextWrongPasswords;
    LoginContext context{db, fakes.services, contextWrongPasswords, {}, {}, test::kCheapSeal};
    test::FakeRegistry registry;
    ASSERT_TRUE(StartUp(context, registry));
  }

  mode_t umask_;
};

TEST_F(FileModes, OwnerOnlyOrSharedWithTheGroupOfTheDbFolder) {
  struct Case {
    const char* what;
    std::function<mode_t(Database&)> make;  // gives the mode of what it made
    mode_t plain, shared;
  };
  const Case cases[] = {
      {"db folder", [](Database& db) { return ModeOf(db.DbFolder()); }, 0700, 02770},
      {"installation lock file", [](Database& db) { return ModeOf(db.DbFolder() / os::kLockFileName); }, 0600, 0660},
      {"new user file",
       [](Database& db) {
         db.WriteRecord(test::Locked(db), {"hint", "ann", "pw", "", "", ""}, db.UserFile(0), 0);
         return ModeOf(db.UserFile(0));
       },
       0600, 0660},
      {"user file rewritten through a temp file",
       [](Database& db) {
         db.WriteRecord(test::Locked(db), {"title", "", "", "", "", ""}, db.UserFile(0), 2);
         db.DeleteRecord(test::Locked(db), db.UserFile(0), 2);
         return ModeOf(db.UserFile(0));
       },
       0600, 0660},
      {"scratch file, named when it is moved",
       [](Database& db) {
         os::TempFile temp(db.DbFolder() / "scratch", os::SharingOf(db.DbFolder()));
         temp.MoveToNewTarget();
         const mode_t mode = ModeOf(db.DbFolder() / "scratch");
         std::filesystem::remove(db.DbFolder() / "scratch");
         return mode;
       },
       0600, 0660},
      {"imported user file",
       [](Database& db) {
         CopyToNewFile(db.UserFile(0), db.UserFile(1));
         return ModeOf(db.UserFile(1));
       },
       0600, 0660},
      {"id file",
       [](Database& db) {
         db.SaveLastUser(test::Locked(db), 1);
         return ModeOf(db.IdFile());
       },
       0600, 0660},
      {"exported user file",
       [](Database& db) {
         CopyReplacing(db.UserFile(0), db.AppFolder() / "ann.klf");
         return ModeOf(db.AppFolder() / "ann.klf");
       },
       0600, 0600},
      {"options file",
       [](Database& db) {
         WriteOptions(db, Options{});
         return ModeOf(OptionsFile(db.AppFolder()));
       },
       0600, 0660},
      {"key table file",
       [](Database& db) {
         KeyTables::Random().WriteNewFile(db.AppFolder() / kKeyTableFileName);
         return ModeOf(db.AppFolder() / kKeyTableFileName);
       },
       0600, 0600},
  };
  // A umask without the owner's write access made a `db` folder that nothing
  // could ever be written to.
  for (const mode_t mask : {0000, 0022, 0222, 0277}) {
    for (const bool shared : {false, true}) {
      SCOPED_TRACE(testing::Message() << (shared ? "db folder given to a group" : "plain installation") << ", umask "
                                      << std::oct << mask);
      umask(0);
      const test::AppFolder app;
      Database db(app.path());
      if (shared) {
        std::filesystem::create_directory(db.DbFolder());
        SetMode(db.DbFolder(), 02770);
      }
      umask(mask);
      StartUpIn(db);
      for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const mode_t mode = c.make(db);
        EXPECT_EQ(mode, shared ? c.shared : c.plain) << std::oct << mode;
      }
      umask(0);
    }
  }
}

// An installation of an earlier version: a `db` folder open to everyone, or
// one that a umask without owner write left unwritable, and files that anyone
// may read. The next start closes the folder to others, gives its owner full
// access, and gives this account's files the permissions that the folder's
// sharing asks for; a file of another account is left alone.
TEST_F(FileModes, AnEarlierInstallationComesIntoLineAtStartUp) {
  const struct {
    const char* what;
    mode_t folderBefore, fileBefore, folderAfter, fileAfter;
  } cases[] = {
      {"open to everyone", 0755, 0644, 0750, 0600},
      {"made under a umask without owner write", 0500, 0400, 0700, 0600},
      {"given to a group, files open to everyone", 02775, 0644, 02770, 0660},
      {"given to a group, files its owner's alone", 02770, 0600, 02770, 0660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::AppFolder app;
    Database db(app.path());
    const test::OtherKeyTables tables(db.AppFolder());
    db.WriteRecord(test::Locked(db), {"hint", "ann", "pw", "", "", ""}, db.UserFile(0), 0);
    db.WriteRecord(test::Locked(db), {"hint", "bob", "pw", "", "", ""}, db.UserFile(1), 0);
    db.SaveLastUser(test::Locked(db), 1);
    WriteOptions(db, Options{});
    const std::filesystem::path own[] = {db.UserFile(0), db.IdFile(), OptionsFile(db.AppFolder()),
                                         db.AppFolder() / kKeyTableFileName};
    for (const auto& file : own) SetMode(file, c.fileBefore);
    // Only root can give a file to another account.
    const bool foreign = geteuid() == 0;
    if (foreign) {
      ASSERT_EQ(chown(db.UserFile(1).c_str(), 12345, 12345), 0);
    }
    SetMode(db.UserFile(1), 0644);
    SetMode(db.DbFolder(), c.folderBefore);

    StartUpIn(db);
    EXPECT_EQ(ModeOf(db.DbFolder()), c.folderAfter) << std::oct << ModeOf(db.DbFolder());
    for (const auto& file : own) EXPECT_EQ(ModeOf(file), c.fileAfter) << file << ": " << std::oct << ModeOf(file);
    EXPECT_EQ(ModeOf(db.UserFile(1)), foreign ? 0644u : c.fileAfter) << "another account's user file";
    // The next write replaces a user file that was unwritable.
    db.WriteRecord(test::Locked(db), {"hint", "ann", "new pw", "", "", ""}, db.UserFile(0), 1);
    EXPECT_EQ(ModeOf(db.UserFile(0)), c.fileAfter);
  }
}

// In a shared installation set up as README says, the app folder is the
// administrator's, and an account of the group can make no file in it. The
// options are written into the options file that the administrator made for
// the group; without one, the message says what is missing.
class SharedInstallation : public FileModes {
 protected:
  SharedInstallation() : db_(app_.path()) {
    std::filesystem::create_directory(db_.DbFolder());
    SetMode(db_.DbFolder(), 02770);
  }

  // Runs `write` as an account of the installation's group that may not
  // write the app folder: as root, in a child process of an unprivileged
  // account; otherwise with the app folder made read-only for its owner.
  // Gives "" when `write` succeeds, else its message.
  std::string AsGroupMember(const std::function<void()>& write) {
    if (geteuid() != 0) {
      SetMode(app_.path(), 0555);
      std::string message;
      try {
        write();
      } catch (const std::exception& e) {
        message = e.what();
      }
      SetMode(app_.path(), 0755);
      return message;
    }
    SetMode(app_.path(), 0755);
    const gid_t group = kNobody;
    EXPECT_EQ(chown(db_.DbFolder().c_str(), 0, group), 0);
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      std::string message;
      if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(kNobody) != 0) {
        message = "cannot become another account";
      } else {
        try {
          write();
        } catch (const std::exception& e) {
          message = e.what();
        }
      }
      const bool sent = ::write(pipeEnds[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
      _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
      message.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return message;
  }

  // The options file as the administrator makes it for the group.
  void MakeOptionsFileForTheGroup() {
    const auto file = OptionsFile(app_.path());
    test::WriteBytes(file, "");
    if (geteuid() == 0) {
      ASSERT_EQ(chown(file.c_str(), 0, kNobody), 0);
    }
    SetMode(file, 0660);
  }

  static constexpr uid_t kNobody = 65534;
  const test::AppFolder app_;
  Database db_;
};

TEST_F(SharedInstallation, TheGroupWritesTheOptionsFileThatTheAdministratorMade) {
  MakeOptionsFileForTheGroup();
  const auto file = OptionsFile(app_.path());
  for (const int minutes : {1440, 7}) {
    EXPECT_EQ(AsGroupMember([&] { WriteOptions(db_, Options{minutes}); }), "");
    EXPECT_EQ(ReadOptions(app_.path()).lockMinutes, minutes);
  }
  EXPECT_EQ(test::ReadBytes(file), "LockMinutes=7\n");
  EXPECT_EQ(ModeOf(file), 0660u);
  for (const auto& entry : std::filesystem::directory_iterator(app_.path()))
    EXPECT_FALSE(os::IsTempFileName(entry.path().filename().string())) << entry.path();
}

TEST_F(SharedInstallation, WithoutAnOptionsFileForTheGroupTheMessageSaysWhatIsMissing) {
  const std::string message = AsGroupMember([&] { WriteOptions(db_, Options{7}); });
  EXPECT_NE(message.find("\"" + os::PathText(OptionsFile(app_.path())) + "\""), std::string::npos) << message;
  EXPECT_NE(message.find("the administrator creates it once, readable and writable by the installation's group"),
            std::string::npos)
      << message;
  EXPECT_FALSE(std::filesystem::exists(OptionsFile(app_.path())));
}

}  // namespace
}  // namespace keyloft
