// The registration of exported user files in the Windows registry itself, as
// the system's own `reg` tool exports it. A registration that is on the
// machine already is never touched: the test then does not run. What it
// writes it removes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/WindowsText.h"
#include "shell/FileTypeRegistration.h"
#include "shell/KlfFileType.h"
#include "tests/support/TempFolder.h"

#include <windows.h>

namespace keyloft {
namespace {

namespace fs = std::filesystem;

constexpr char kClass[] = "KLF Import";
constexpr char kExtension[] = ".klf";
constexpr char kNone[] = "(no value)";

// The default value of a key below HKEY_CLASSES_ROOT as the system's `reg`
// tool exports it: a UTF-16 file in which the key's own section holds the
// line @="value", with backslashes and double quotes escaped.
std::string RegValue(const std::string& key, const fs::path& scratch) {
  const fs::path file = scratch / "export.reg";
  const std::wstring command =
      L"reg export \"HKCR\\" + os::WideFromUtf8(key) + L"\" \"" + file.native() + L"\" /y >nul 2>nul";
  if (_wsystem(command.c_str()) != 0) return kNone;
  const std::string bytes = test::ReadBytes(file);
  fs::remove(file);
  std::wstring text(bytes.size() / 2, L'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  const std::string lines = os::Utf8FromWide(text);
  // The key's own section is the first; the next "[" starts a subkey's.
  const auto section = lines.find("]\r\n");
  const auto value = lines.find("\r\n@=\"", section);
  if (section == std::string::npos || value == std::string::npos || value > lines.find("\r\n[", section)) return kNone;
  std::string out;
  for (auto i = value + 5; i < lines.size() && lines[i] != '"'; ++i) out += lines[i] == '\\' ? lines[++i] : lines[i];
  return out;
}

struct Entries {
  std::string type, extension, command, icon;
  bool operator==(const Entries&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Entries& e) {
  return out << "{" << e.type << " | " << e.extension << " | " << e.command << " | " << e.icon << "}";
}

Entries ReadEntries(const fs::path& scratch) {
  const std::string type = kClass;
  return {RegValue(type, scratch), RegValue(kExtension, scratch), RegValue(type + "\\shell\\open\\command", scratch),
          RegValue(type + "\\DefaultIcon", scratch)};
}

// The entries KLFVAULT writes for an app folder given as text.
Entries Expected(const std::string& program, const std::string& icon) {
  return {"KLF Document File", kClass, "\"" + program + "\" \"%1\"", icon};
}

class WindowsRegistry : public testing::Test {
 protected:
  void SetUp() override {
    if (Read() != Entries{kNone, kNone, kNone, kNone}) GTEST_SKIP() << "\".klf\" files are registered on this machine";
    cleanUp_ = true;
  }
  void TearDown() override {
    if (!cleanUp_) return;
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kExtension);
  }

  Entries Read() const { return ReadEntries(temp_.path()); }

  // The importer and the icon in `appFolder`, as the build puts them there.
  static void PlaceProgramFiles(const fs::path& appFolder) {
    fs::create_directories(appFolder);
    test::WriteBytes(ImporterProgram(appFolder), "MZ");
    test::WriteBytes(KlfFileIcon(appFolder), "icon");
  }

  test::TempFolder temp_;
  bool cleanUp_ = false;
};

TEST_F(WindowsRegistry, KlfVaultWritesTheFourEntriesForAnAppFolderWithBlanks) {
  const fs::path app = temp_.path() / "Key Loft" / "App Folder";
  PlaceProgramFiles(app);
  const auto registry = DesktopRegistry();

  RegisterKlfFileType(*registry, app);
  EXPECT_EQ(Read(), Expected(os::PathText(app) + "\\importer.exe", os::PathText(app) + "\\klffile.ico"));

  // Every start writes the entries again, naming the app folder of now.
  const fs::path moved = temp_.path() / "Moved Here";
  PlaceProgramFiles(moved);
  RegisterKlfFileType(*registry, moved);
  EXPECT_EQ(Read(), Expected(os::PathText(moved) + "\\importer.exe", os::PathText(moved) + "\\klffile.ico"));
}

// KEYLOFT_TEST_DRIVE names a drive ("K:") whose root the test may fill.
TEST_F(WindowsRegistry, AnAppFolderAtADriveRoot) {
  const char* drive = std::getenv("KEYLOFT_TEST_DRIVE");
  if (drive == nullptr) GTEST_SKIP() << "KEYLOFT_TEST_DRIVE names no drive whose root the test may fill";
  const std::string root = drive + std::string("\\");
  PlaceProgramFiles(root);
  const auto registry = DesktopRegistry();

  // KLFVAULT joins paths as paths: one backslash after the drive.
  RegisterKlfFileType(*registry, root);
  EXPECT_EQ(Read(), Expected(root + "importer.exe", root + "klffile.ico"));

  // Joined as texts, the root's backslash is doubled: the program's path is
  // cleaned, the icon's is kept as it is.
  EXPECT_TRUE(RegisterFileType(*registry, kExtension, "KLF Document File", kClass, root + "\\importer.exe",
                               root + "\\klffile.ico", true, " \"%1\""));
  EXPECT_EQ(Read(), Expected(root + "importer.exe", root + "\\klffile.ico"));

  fs::remove(ImporterProgram(root));
  fs::remove(KlfFileIcon(root));
}

TEST_F(WindowsRegistry, AMissingImporterWritesNothing) {
  const fs::path app = temp_.path() / "Empty Folder";
  fs::create_directories(app);
  const auto registry = DesktopRegistry();
  EXPECT_THROW(RegisterKlfFileType(*registry, app), Error);
  EXPECT_EQ(Read(), (Entries{kNone, kNone, kNone, kNone}));
}

}  // namespace
}  // namespace keyloft
