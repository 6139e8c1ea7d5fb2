// KLFVAULT itself, started as a user starts it, from a copy of the app
// folder: offscreen, each message dismissed (and printed) once it is drawn,
// ending once the login window is drawn.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/ProgramFiles.h"
#include "store/database.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int exitCode;
  std::string printed;
};

Ran StartVault(const fs::path& appFolder) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KEYLOFT_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QString::fromStdString(appFolder / kVaultProgramFile), {});
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "KLFVAULT did not end: it waits for the user";
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString()};
}

// A program file missing from the app folder is reported, and the program
// ends before it touches the `db` folder: it makes none, takes no lock and
// tidies nothing (a scratch file that a killed run left stays). With every
// file there, the same start reaches the login window and does all three.
TEST(ProgramStart, AMissingProgramFileEndsItBeforeTheDbFolderIsTouched) {
  struct Case {
    const char* missing;  // nullptr: nothing
    const char* said;
  };
  const Case cases[] = {
      {kImporterProgramFile, "Executable file not found!!!"},
      {"klffile.ico", "Icon file not found!!!"},
      {nullptr, ""},
  };
  const fs::path built = fs::path(KEYLOFT_KLFVAULT).parent_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing ? c.missing : "nothing missing");
    const test::TempFolder app;
    for (const char* file : {kVaultProgramFile, kImporterProgramFile, "klffile.ico"})
      if (!c.missing || std::string(file) != c.missing) fs::copy_file(built / file, app.path() / file);
    const fs::path stale = app.path() / "options.txt.tmp-0123456789abcdef";
    test::WriteBytes(stale, "left by a killed run");
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));

    const Ran ran = StartVault(app.path());
    const Database db(app.path());
    if (c.missing) {
      EXPECT_EQ(ran.exitCode, 1);
      EXPECT_NE(ran.printed.find(c.said), std::string::npos) << ran.printed;
      EXPECT_FALSE(fs::exists(db.DbFolder()));
      EXPECT_TRUE(fs::exists(stale));
    } else {
      EXPECT_EQ(ran.exitCode, 0) << ran.printed;
      EXPECT_TRUE(fs::exists(db.DbFolder()));
      EXPECT_FALSE(fs::exists(stale));
    }
  }
}

}  // namespace
}  // namespace keyloft
