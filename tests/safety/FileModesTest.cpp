// Every file and folder Keyloft makes is its owner's alone; where an
// administrator has given the `db` folder to a group, the group may read and
// write the files in it too. Others never get access. The umask is cleared,
// so that only the program decides.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

#include "accounts/Options.h"
#include "login/Login.h"
#include "login/UserFileCopy.h"
#include "platform/TempFile.h"
#include "store/KeyTables.h"
#include "store/database.h"
#include "tests/fakes/FakeRegistry.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/Locked.h"

namespace keyloft {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class FileModes : public testing::Test {
 protected:
  FileModes() : umask_(umask(0)) {}
  ~FileModes() override { umask(umask_); }

  // Starts KLFVAULT's login logic on the app folder, which makes the `db` folder.
  void StartUpIn(Database& db) {
    test::FakeServices fakes;
    LoginContext context{db, fakes.services, {}, {}};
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
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "db folder given to a group" : "plain installation");
    const test::AppFolder app;
    Database db(app.path());
    if (shared) {
      std::filesystem::create_directory(db.DbFolder());
      ASSERT_EQ(chmod(db.DbFolder().c_str(), 02770), 0);
    }
    StartUpIn(db);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const mode_t mode = c.make(db);
      EXPECT_EQ(mode, shared ? c.shared : c.plain) << std::oct << mode;
    }
  }
}

// A `db` folder that an earlier version made open to everyone loses the
// access of others at the next start; its owner's and group's stay.
TEST_F(FileModes, AnOpenDbFolderIsClosedToOthersAtStartUp) {
  const test::AppFolder app;
  Database db(app.path());
  std::filesystem::create_directory(db.DbFolder());
  ASSERT_EQ(chmod(db.DbFolder().c_str(), 0755), 0);
  StartUpIn(db);
  EXPECT_EQ(ModeOf(db.DbFolder()), 0750u);
}

}  // namespace
}  // namespace keyloft
