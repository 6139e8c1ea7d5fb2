/*
 * Checks RegisterFileType against a FakeRegistry that records each written key and value pair and
 * counts publishes, using a real program file and icon placed in a temporary folder. The fixture
 * builds those two files before every test. Register fixes the description, class name and command
 * suffix, so tests vary only the extension, paths and overwrite flag. ErrorOf turns a thrown Error
 * into "number message" text for comparison. Further tests check the helpers OrdinaryFileExists
 * and CollapseDoubledBackslashes on their own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "shell/FileTypeRegistration.h"
#include "tests/fakes/FakeRegistry.h"
#include "tests/support/TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace keyloft {
namespace {

namespace fs = std::filesystem;
using test::FakeRegistry;
using test::WriteBytes;

#ifdef _WIN32
// The shell runs a program by its name's ending, and a program's own icon is
// its first.
constexpr char kProgramName[] = "importer.exe";
constexpr char kNotRunnable[] = "404 The given executable not a '*.exe' file!!!";
constexpr char kOwnIconSuffix[] = ",0";
#else
constexpr char kProgramName[] = "importer";
constexpr char kNotRunnable[] = "404 The given executable is not an executable file!!!";
constexpr char kOwnIconSuffix[] = "";
#endif

// A file that the file list of a folder does not show.
void MakeHidden(const fs::path& folder, const std::string& name) {
#ifdef _WIN32
  WriteBytes(folder / name, "x");
  SetFileAttributesW((folder / name).c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
  WriteBytes(folder / ("." + name), "x");
#endif
}

class FileTypeRegistration : public testing::Test {
 protected:
  FileTypeRegistration() {
    // A script header plus all owner permissions makes the program file runnable off Windows; on
    // Windows its name ending decides.
    WriteBytes(exe_, "#!/bin/sh\n");
    fs::permissions(exe_, fs::perms::owner_all);
    WriteBytes(icon_, "icon");
  }

  bool Register(const std::string& extension, const std::string& exe, const std::string& icon, bool overwrite = true) {
    return RegisterFileType(registry_, extension, "KLF Document File", "KLF Import", exe, icon, overwrite, " \"%1\"");
  }

  // The error that registering raises, as "number message"; empty when none.
  std::string ErrorOf(const std::string& exe, const std::string& icon, bool overwrite = true) {
    try {
      Register(".klf", exe, icon, overwrite);
    } catch (const Error& e) {
      return std::to_string(e.number()) + " " + e.what();
    }
    return {};
  }

  test::TempFolder app_;
  const fs::path exe_ = app_.path() / kProgramName;
  const fs::path icon_ = app_.path() / "klffile.ico";
  FakeRegistry registry_;
};

TEST_F(FileTypeRegistration, WritesTheFourEntriesInOrder) {
  // Both spellings of the extension must yield the same ".klf" key, so a missing leading dot is
  // supplied.
  for (const char* extension : {".klf", "klf"}) {
    SCOPED_TRACE(extension);
    // Cleared for each pass, so the expected list and the publish count of one hold for a single
    // registration.
    registry_ = {};
    EXPECT_TRUE(Register(extension, exe_.string(), icon_.string()));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"KLF Import", "KLF Document File"},
        {".klf", "KLF Import"},
        {"KLF Import\\shell\\open\\command", "\"" + exe_.string() + "\" \"%1\""},
        {"KLF Import\\DefaultIcon", icon_.string()},
    };
    EXPECT_EQ(registry_.written, expected);
    EXPECT_EQ(registry_.published, 1);
  }
}

TEST_F(FileTypeRegistration, EmptyArgumentsGiveFalseAndWriteNothing) {
  EXPECT_FALSE(Register("", exe_.string(), icon_.string()));
  EXPECT_FALSE(Register(".klf", "", icon_.string()));
  EXPECT_FALSE(Register(".klf", "", "App"));
  // An empty extension with missing files still gives false instead of a 404, so the
  // empty-argument check comes before any file check.
  EXPECT_FALSE(Register("", (app_.path() / "missing").string(), "missing"));
  EXPECT_TRUE(registry_.written.empty());
  EXPECT_EQ(registry_.published, 0);
}

TEST_F(FileTypeRegistration, MissingOrUnrunnableFilesRaise404BeforeAnythingIsWritten) {
  const fs::path plain = app_.path() / "plain";
  // Written without any permissions, so it exists but cannot be run.
  WriteBytes(plain, "not a program");
  const std::string missing = (app_.path() / "missing").string();
  struct Case {
    const char* what;
    std::string exe;
    std::string icon;
    std::string error;
  };
  // In "existence before running", a file that cannot be run together with a missing icon reports
  // the icon, so both existence checks come before the runnable check. In the last case, "app" in
  // lower case is not the own-icon word and is looked for as a file.
  const Case cases[] = {
      {"both missing", missing, missing, "404 Executable file not found!!!"},
      {"a folder is no executable", app_.path().string(), icon_.string(), "404 Executable file not found!!!"},
      {"icon missing", exe_.string(), missing, "404 Icon file not found!!!"},
      {"existence before running", plain.string(), missing, "404 Icon file not found!!!"},
      {"cannot be run", plain.string(), icon_.string(), kNotRunnable},
      {"\"App\" counts case", exe_.string(), "app", "404 Icon file not found!!!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf(c.exe, c.icon), c.error);
  }
  EXPECT_TRUE(registry_.written.empty());
}

TEST_F(FileTypeRegistration, TheIconCanBeTheProgramsOwn) {
  const fs::path windowsStyle = app_.path() / "KLF Importer.EXE";
  fs::copy_file(exe_, windowsStyle);
  struct Case {
    fs::path exe;
    std::string icon;
  };
  // ",0" follows a name ending in .EXE whatever its case, on every platform, while the plain
  // "importer" off Windows gets nothing appended.
  const Case cases[] = {{exe_, exe_.string() + kOwnIconSuffix}, {windowsStyle, windowsStyle.string() + ",0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    registry_ = {};
    EXPECT_TRUE(Register(".klf", c.exe.string(), "App"));
    EXPECT_EQ(registry_.written.back().second, c.icon);
  }
}

TEST_F(FileTypeRegistration, OverwriteFalseRefusesAnExistingClass) {
  EXPECT_TRUE(Register(".klf", exe_.string(), icon_.string(), false));
  const auto first = registry_.written;
  EXPECT_EQ(ErrorOf(exe_.string(), icon_.string(), false), "1 File Type is already registered!!!");
  EXPECT_EQ(registry_.written, first);
  EXPECT_TRUE(Register(".klf", exe_.string(), icon_.string(), true));
  // Four entries come from the first call, none from the refused one and four from the overwrite:
  // 4 + 0 + 4 = 8.
  EXPECT_EQ(registry_.written.size(), 8u);
}

TEST_F(FileTypeRegistration, AFailedWriteGivesFalseWithoutAnError) {
  // The fake reports failure on write, and registration must answer false rather than throw.
  registry_.failWrites = true;
  EXPECT_FALSE(Register(".klf", exe_.string(), icon_.string()));
}

TEST_F(FileTypeRegistration, TheProgramPathIsQuotedWhateverItHolds) {
#ifdef _WIN32
  // A Windows path holds no double quote.
  const fs::path folder = app_.path() / "a b $d";
  const std::string quoted = app_.path().string() + "\\a b $d\\importer.exe";
#else
  const fs::path folder = app_.path() / "a b \"c\" $d \\e";
  // Off Windows, quotes and backslashes inside the path are escaped with a backslash, and the
  // dollar sign is left alone.
  const std::string quoted = app_.path().string() + "/a b \\\"c\\\" $d \\\\e/importer";
#endif
  fs::create_directories(folder);
  const fs::path exe = folder / kProgramName;
  fs::copy_file(exe_, exe);
  EXPECT_TRUE(Register(".klf", exe.string(), icon_.string()));
  EXPECT_EQ(registry_.written[2].second, "\"" + quoted + "\" \"%1\"");
}

TEST(OrdinaryFileExists, FindsOrdinaryFilesOnly) {
  test::TempFolder folder;
  WriteBytes(folder.path() / "file", "x");
  WriteBytes(folder.path() / fs::path(u8"Åsa's filé 日"), "x");
  MakeHidden(folder.path(), "hidden");
  // The base ends in a separator, so base alone names the folder, which must count as no ordinary
  // file.
  const std::string base = os::PathText(folder.path() / "");
  struct Case {
    std::string path;
    bool exists;
  };
  const Case cases[] = {
      {base + "file", true},        {"", false},           {"   ", false},
      {" " + base + "file", false}, {base, false},         {base + "hidden", false},
      {base + "missing", false},    {base + "fi*", false}, {base + "Åsa's filé 日", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.path + "\"");
    EXPECT_EQ(OrdinaryFileExists(c.path), c.exists);
  }
}

TEST(FileTypeRegistrationPaths, DoubledBackslashesCollapseFromTheLeft) {
  // Pairs merge left to right: three backslashes become one from the first pair plus the lone
  // third, two in all; four become two; a single one stays.
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\\\importer.exe", "D:\\importer.exe"},
      {"D:\\Tools\\importer.exe", "D:\\Tools\\importer.exe"},
      {"a\\\\\\b", "a\\\\b"},
      {"a\\\\\\\\b", "a\\\\b"},
      {"\\", "\\"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CollapseDoubledBackslashes(in), out) << in;
}

}  // namespace
}  // namespace keyloft
