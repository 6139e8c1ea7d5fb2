// The registration in the Windows registry itself, as the system's own `reg`
// tool reads it back. The type has a name of its own, so that a real
// registration on the machine is never touched, and it is removed afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "shell/mdlFileRegister.h"
#include "tests/support/TempFolder.h"

#include <windows.h>

namespace keyloft {
namespace {

namespace fs = std::filesystem;

constexpr char kClass[] = "Keyloft Test Import";
constexpr char kExtension[] = ".klftest";
constexpr char kDescription[] = "KLF Document File";

// The default value of a key below HKEY_CLASSES_ROOT as `reg query` prints
// it; "(not found)" when it has none.
std::string RegQuery(const std::string& key) {
  const std::string command = "reg query \"HKCR\\" + key + "\" /ve 2>nul";
  FILE* out = _popen(command.c_str(), "r");
  if (out == nullptr) return "(reg did not start)";
  std::string text;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, out) != nullptr) text += chunk;
  _pclose(out);
  static constexpr char kType[] = "REG_SZ    ";
  const auto at = text.find(kType);
  if (at == std::string::npos) return "(not found)";
  const auto begin = at + sizeof kType - 1;
  return text.substr(begin, text.find_first_of("\r\n", begin) - begin);
}

class WindowsRegistry : public testing::Test {
 protected:
  ~WindowsRegistry() override {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kExtension);
  }

  // The program and the icon in `folder`.
  static void PlaceFiles(const fs::path& folder) {
    fs::create_directories(folder);
    test::WriteBytes(folder / "importer.exe", "MZ");
    test::WriteBytes(folder / "klffile.ico", "icon");
  }

  // Registers as the login window does: the app folder's text followed by
  // "\importer.exe" and "\klffile.ico".
  static bool Register(const std::string& appFolder) {
    const auto registry = DesktopRegistry();
    return RegisterFileType(*registry, kExtension, kDescription, kClass, appFolder + "\\importer.exe",
                            appFolder + "\\klffile.ico", true, " %1");
  }

  struct Entries {
    std::string type, extension, command, icon;
    bool operator==(const Entries&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& out, const Entries& e) {
    return out << "{" << e.type << " | " << e.extension << " | " << e.command << " | " << e.icon << "}";
  }
  static Entries Read() {
    const std::string type = kClass;
    return {RegQuery(type), RegQuery(kExtension), RegQuery(type + "\\shell\\open\\command"),
            RegQuery(type + "\\DefaultIcon")};
  }

  test::TempFolder temp_;
};

TEST_F(WindowsRegistry, WritesTheFourEntriesForAnAppFolderWithBlanks) {
  const std::string app = os::PathText(temp_.path() / "Key Loft" / "App Folder");
  PlaceFiles(app);
  ASSERT_EQ(Read().type, "(not found)");

  EXPECT_TRUE(Register(app));
  EXPECT_EQ(Read(), (Entries{kDescription, kClass, "\"" + app + "\\importer.exe\" %1", app + "\\klffile.ico"}));

  // Every registration writes the entries again, naming the folder of now.
  const std::string moved = os::PathText(temp_.path() / "Moved Here");
  PlaceFiles(moved);
  EXPECT_TRUE(Register(moved));
  EXPECT_EQ(Read(), (Entries{kDescription, kClass, "\"" + moved + "\\importer.exe\" %1", moved + "\\klffile.ico"}));
}

// A drive root's name ends in a backslash already, so joining doubles it: the
// program's path is cleaned, the icon's is kept as it is. The drive is one
// whose root the test may fill: KEYLOFT_TEST_DRIVE names it ("K:").
TEST_F(WindowsRegistry, AnAppFolderAtADriveRootHasOneBackslashInTheCommand) {
  const char* drive = std::getenv("KEYLOFT_TEST_DRIVE");
  if (drive == nullptr) GTEST_SKIP() << "KEYLOFT_TEST_DRIVE names no drive whose root the test may fill";
  const std::string root = drive + std::string("\\");
  PlaceFiles(root);

  EXPECT_TRUE(Register(root));
  EXPECT_EQ(Read(),
            (Entries{kDescription, kClass, "\"" + std::string(drive) + "\\importer.exe\" %1", root + "\\klffile.ico"}));

  fs::remove(root + "importer.exe");
  fs::remove(root + "klffile.ico");
}

TEST_F(WindowsRegistry, AMissingProgramWritesNothing) {
  const std::string app = os::PathText(temp_.path() / "Empty Folder");
  fs::create_directories(app);
  EXPECT_THROW(Register(app), Error);
  EXPECT_EQ(Read(), (Entries{"(not found)", "(not found)", "(not found)", "(not found)"}));
}

}  // namespace
}  // namespace keyloft
