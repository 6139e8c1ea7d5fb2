// The registration as the current user's desktop sees it, checked with the
// desktop's own tools: Qt's MIME database, xdg-mime, desktop-file-validate
// and gio, which starts the desktop entry's command the way file managers do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "platform/Error.h"
#include "shell/FileTypeRegistration.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// The MIME type and desktop file id that a registration of ".klf" is expected to produce; the
// tests look for both through the desktop's tools.
constexpr char kType[] = "application/x-klf-import";
constexpr char kDesktopId[] = "keyloft-klf-import.desktop";

// Keeps an unset variable (nullopt) apart from an empty one, so Restore can unset it again instead
// of setting it to "".
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

struct Ran {
  int exitCode;
  std::string out;
};

// Runs a tool of the desktop with this process's environment, as a desktop
// without a session of its own has it, and `changes` on top: an empty value
// removes the variable.
Ran RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& changes = {}) {
  QProcess process;
  // Merged channels put stderr into out as well, so a failing tool's message shows in the
  // assertion text.
  process.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
  env.remove(QStringLiteral("DESKTOP_SESSION"));
  for (const QString& name : changes.keys()) {
    if (changes.value(name).isEmpty())
      env.remove(name);
    else
      env.insert(name, changes.value(name));
  }
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  // Waits up to 60 s; on a timeout the failure is recorded and the exit code and output are still
  // read.
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  // Trimmed, so an exact comparison such as the desktop id from xdg-mime is not broken by a
  // trailing newline.
  return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed().toStdString()};
}

// Points the XDG data and configuration folders at fresh folders of its own
// for one test, and back when it goes.
class DesktopRegistration : public testing::Test {
 protected:
  // Members are built in declaration order before the body, so the old values are saved before
  // setenv overwrites them and app_ and icon_ already exist as paths; the body then makes the app
  // folder, its importer and a copy of the built icon.
  DesktopRegistration()
      : data_(home_.path() / "data"),
        config_(home_.path() / "config"),
        oldData_(Env("XDG_DATA_HOME")),
        oldConfig_(Env("XDG_CONFIG_HOME")) {
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    fs::create_directories(app_);
    MakeImporter(app_);
    fs::copy_file(KEYLOFT_FILE_ICON, icon_);
  }
  // Both variables go back to what they were, so later tests and the rest of the process see the
  // original environment.
  ~DesktopRegistration() override {
    Restore("XDG_DATA_HOME", oldData_);
    Restore("XDG_CONFIG_HOME", oldConfig_);
  }

  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  // A stand-in for the importer that writes the arguments it was given, one
  // per line, into "arguments" beside the test's files.
  fs::path MakeImporter(const fs::path& folder) {
    const fs::path program = folder / "importer";
    // The arguments go to arguments.part and are then renamed to arguments, so a test polling for
    // that file never reads it half written.
    WriteBytes(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                            (home_.path() / "arguments.part").string() + "'\nmv '" +
                            (home_.path() / "arguments.part").string() + "' '" + (home_.path() / "arguments").string() +
                            "'\n");
    // owner_all gives the owner read, write and execute, which the desktop needs to run the
    // script.
    fs::permissions(program, fs::perms::owner_all);
    return program;
  }

  // overwrite defaults to true, so a repeated Register replaces the registration; with false, a
  // second one throws, as OverwriteFalseFindsTheRegistrationFiles shows.
  bool Register(const fs::path& exe, bool overwrite = true) {
    auto registry = DesktopRegistry();
    return RegisterFileType(*registry, ".klf", "KLF Document File", "KLF Import", exe.string(), icon_.string(),
                            overwrite, " \"%1\"");
  }

  fs::path DesktopEntry() const { return data_ / "applications" / kDesktopId; }

  test::TempFolder home_;
  const fs::path data_;
  const fs::path config_;
  // Blanks, double quotes, $HOME and backticks in the app folder's path test that no tool splits,
  // expands or runs any part of it.
  const fs::path app_ = home_.path() / "my \"apps\" $HOME `x`" / "Keyloft";
  const fs::path icon_ = app_ / "klffile.ico";
  std::optional<std::string> oldData_;
  std::optional<std::string> oldConfig_;
};

TEST_F(DesktopRegistration, TheDesktopKnowsTheTypeItsIconAndItsProgram) {
  ASSERT_TRUE(Register(app_ / "importer"));

  // MatchExtension finds the type by the file name alone; "X.KLF" must match too, so the glob is
  // taken without regard to case.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.klf"), QMimeDatabase::MatchExtension);
  EXPECT_EQ(type.name().toStdString(), kType);
  EXPECT_EQ(type.comment().toStdString(), "KLF Document File");
  EXPECT_EQ(QMimeDatabase().mimeTypeForFile(QStringLiteral("X.KLF"), QMimeDatabase::MatchExtension).name(),
            type.name());

  // xdg-mime reads the default from the mimeapps.list under XDG_CONFIG_HOME, so it must name this
  // registration's desktop id.
  const Ran query = RunTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), kType});
  EXPECT_EQ(query.exitCode, 0);
  EXPECT_EQ(query.out, kDesktopId);
  const Ran validate = RunTool(QStringLiteral("desktop-file-validate"), {QString::fromStdString(DesktopEntry())});
  EXPECT_EQ(validate.exitCode, 0) << validate.out;

  const QImage icon(QString::fromStdString(data_ / "icons/hicolor/256x256/mimetypes/application-x-klf-import.png"));
  EXPECT_EQ(icon.size(), QSize(256, 256));
  EXPECT_NE(ReadBytes(DesktopEntry()).find("\nIcon=application-x-klf-import\n"), std::string::npos);
  // Without gtk-update-icon-cache there is no cache to compare, and the test ends here.
  if (QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache")).isEmpty()) return;
  // Qt and GTK take the cache only when it is as new as the theme's folders.
  const fs::path theme = data_ / "icons/hicolor";
  // The cache must be at least as new as the theme folder, its 256x256 folder and the mimetypes
  // folder below it.
  const auto cached = fs::last_write_time(theme / "icon-theme.cache");
  for (const char* folder : {".", "256x256", "256x256/mimetypes"})
    EXPECT_GE(cached, fs::last_write_time(theme / folder)) << folder;
}

// How a file manager, a user's command or a desktop without a file manager
// opens a ".klf" file, from an app folder whose path is plain or one that
// holds blanks, quotes and characters a shell reserves.
enum class Opener { GioLaunch, GioOpen, GenericXdgOpen };
struct OpenCase {
  Opener opener;
  bool plainAppFolder;
};

class OpenedByTheDesktop : public DesktopRegistration, public testing::WithParamInterface<OpenCase> {
 protected:
  // Runs the opener on `file`; its exit code and output.
  Ran Open(const fs::path& file) {
    const QString path = QString::fromStdString(file);
    // GioLaunch runs the desktop entry itself, GioOpen finds the program from the file's type, and
    // GenericXdgOpen falls through to the environment set up below.
    switch (GetParam().opener) {
      case Opener::GioLaunch:
        return RunTool(QStringLiteral("gio"), {QStringLiteral("launch"), QString::fromStdString(DesktopEntry()), path});
      case Opener::GioOpen: return RunTool(QStringLiteral("gio"), {QStringLiteral("open"), path});
      case Opener::GenericXdgOpen: break;
    }
    // No desktop it knows, and a display, so that it looks for the type's
    // default program rather than a web browser.
    QProcessEnvironment env;
    // Empty values make RunTool remove these variables, so xdg-open finds no desktop session;
    // ":99" only needs to be a DISPLAY that is set.
    for (const char* name : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                             "LXQT_SESSION_CONFIG", "DESKTOP", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"})
      env.insert(QString::fromLatin1(name), QString());
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    return RunTool(QStringLiteral("xdg-open"), {path}, env);
  }
};

TEST_P(OpenedByTheDesktop, RunsTheImporterWithTheWholePath) {
  // Both tools must be on the path, or the case is skipped rather than failed.
  const bool xdgOpen = GetParam().opener == Opener::GenericXdgOpen;
  // The generic xdg-open finds the file's type with mimetype alone.
  for (const char* tool : {xdgOpen ? "xdg-open" : "gio", xdgOpen ? "mimetype" : "gio"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
  const fs::path app = GetParam().plainAppFolder ? home_.path() / "apps" / "Keyloft" : app_;
  fs::create_directories(app);
  ASSERT_TRUE(Register(MakeImporter(app)));
  const std::string entry = ReadBytes(DesktopEntry());
  // 6 is the length of "\nExec=", so exec points at the command's first character; for
  // "\nExec=/a/importer %f\n" the text checked is "/a/importer". It may hold no quote, apostrophe
  // or blank, whether the app folder is plain or not.
  const std::size_t exec = entry.find("\nExec=") + 6;
  const std::size_t field = entry.find(" %f\n", exec);
  ASSERT_NE(field, std::string::npos) << entry;
  EXPECT_EQ(entry.substr(exec, field - exec).find_first_of("\"' "), std::string::npos)
      << "a program path without quotes or blanks: " << entry;

  // An apostrophe, double quotes, "$1" and "%" in the file name check that the path reaches the
  // importer as one argument, byte for byte.
  const fs::path exported = home_.path() / "my exports" / "ann's \"user\" $1 100%.klf";
  fs::create_directories(exported.parent_path());
  WriteBytes(exported, "user file");
  const Ran opened = Open(exported);
  ASSERT_EQ(opened.exitCode, 0) << opened.out;
  const fs::path arguments = home_.path() / "arguments";
  // The opener can return before the importer has run, so the test polls up to 600 times 50 ms, 30
  // s in all.
  for (int i = 0; i < 600 && !fs::exists(arguments); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadBytes(arguments), exported.string() + "\n") << "one argument, the whole path";
}

std::string CaseName(const testing::TestParamInfo<OpenCase>& info) {
  // Indexed by the enum's value, so this list must keep the order of Opener's declaration.
  const char* names[] = {"GioLaunch", "GioOpen", "GenericXdgOpen"};
  return std::string(names[static_cast<int>(info.param.opener)]) +
         (info.param.plainAppFolder ? "_PlainAppFolder" : "_AppFolderWithBlanksAndQuotes");
}

// Six cases: each of the three openers with a plain app folder and with the one full of blanks and
// quotes.
INSTANTIATE_TEST_SUITE_P(AppFolders, OpenedByTheDesktop,
                         testing::Values(OpenCase{Opener::GioLaunch, true}, OpenCase{Opener::GioLaunch, false},
                                         OpenCase{Opener::GioOpen, true}, OpenCase{Opener::GioOpen, false},
                                         OpenCase{Opener::GenericXdgOpen, true},
                                         OpenCase{Opener::GenericXdgOpen, false}),
                         CaseName);

// A program path that needs quotes is named through a link under the data
// folder, which each registration points at the app folder it comes from;
// a plain path needs none, and the link goes.
TEST_F(DesktopRegistration, TheLinkFollowsTheAppFolder) {
  // The link lives under XDG_DATA_HOME; the desktop entry names the link rather than the app
  // folder.
  const fs::path link = data_ / "keyloft/klf-import/importer";
  ASSERT_TRUE(Register(app_ / "importer"));
  // app_ needs quotes, so the first registration points the link at its importer and the Exec line
  // names the link.
  EXPECT_EQ(fs::read_symlink(link), app_ / "importer");
  const std::string entry = ReadBytes(DesktopEntry());
  EXPECT_NE(entry.find("\nExec=" + link.string() + " %f\n"), std::string::npos) << entry;

  const fs::path other = home_.path() / "other (copy)";
  fs::create_directories(other);
  // "other (copy)" has a blank too; only the link moves, so the desktop entry keeps the very same
  // bytes.
  ASSERT_TRUE(Register(MakeImporter(other)));
  EXPECT_EQ(fs::read_symlink(link), other / "importer");
  EXPECT_EQ(ReadBytes(DesktopEntry()), entry);

  const fs::path plain = home_.path() / "plain";
  fs::create_directories(plain);
  // A plain path goes straight into the Exec line, and the link is removed.
  ASSERT_TRUE(Register(MakeImporter(plain)));
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_NE(ReadBytes(DesktopEntry()).find("\nExec=" + (plain / "importer").string() + " %f\n"), std::string::npos);
}

TEST_F(DesktopRegistration, ARegistrationInPlaceWritesNothing) {
  ASSERT_TRUE(Register(app_ / "importer"));
  const fs::path files[] = {data_ / "mime/packages/keyloft-klf-import.xml",
                            DesktopEntry(),
                            config_ / "mimeapps.list",
                            data_ / "icons/hicolor/256x256/mimetypes/application-x-klf-import.png",
                            data_ / "mime/mime.cache",
                            data_ / "icons/hicolor/icon-theme.cache"};
  // Inode and modification time in nanoseconds: a file replaced by rename gets a new inode even
  // where its time looks unchanged.
  const auto stamps = [&] {
    std::map<fs::path, std::pair<ino_t, std::int64_t>> s;
    for (const auto& f : files) {
      struct stat st {};
      EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
      s[f] = {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return s;
  };
  const auto before = stamps();
  ASSERT_TRUE(Register(app_ / "importer"));
  EXPECT_EQ(stamps(), before);

  // Another app folder changes the desktop entry alone; the MIME database
  // and the icon cache stay as they are.
  const fs::path moved = home_.path() / "moved";
  fs::create_directories(moved);
  ASSERT_TRUE(Register(MakeImporter(moved)));
  const auto after = stamps();
  // After the move only the desktop entry may differ; every other file must keep its inode and
  // time.
  for (const auto& f : files) EXPECT_EQ(after.at(f) == before.at(f), f != DesktopEntry()) << f;
  EXPECT_NE(ReadBytes(DesktopEntry()).find(moved.string()), std::string::npos);
  // The rewritten desktop entry is readable and writable by its owner alone.
  EXPECT_EQ(fs::status(DesktopEntry()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A registration made before there was an icon cache gets one.
  fs::remove(data_ / "icons/hicolor/icon-theme.cache");
  // The same folder again, yet the missing icon cache is made anew.
  ASSERT_TRUE(Register(moved / "importer"));
  EXPECT_TRUE(fs::exists(data_ / "icons/hicolor/icon-theme.cache"));
}

TEST_F(DesktopRegistration, MimeappsListKeepsItsOtherLines) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  // The line the registration owns in [Default Applications]; every case must end up with it
  // exactly once.
  const std::string ours = std::string(kType) + "=" + kDesktopId + ";\n";
  // An existing default for the type is replaced where it stands, the section gets the line after
  // its last entry, other sections and comments stay, a missing section is appended after a blank
  // line, and a file without a final newline gets one.
  const Case cases[] = {
      {"no file", "", "[Default Applications]\n" + ours},
      {"other sections only", "# mine\n[Added Associations]\ntext/plain=a.desktop;\n",
       "# mine\n[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n" + ours},
      {"a default of another program",
       "[Default Applications]\ntext/plain=a.desktop;\n" + std::string(kType) + "=other.desktop;\n\n[Removed]\nx=y\n",
       "[Default Applications]\ntext/plain=a.desktop;\n" + ours + "\n[Removed]\nx=y\n"},
      {"added behind the section's last line", "[Default Applications]\ntext/plain=a.desktop;\n\n[Other]\nx=y",
       "[Default Applications]\ntext/plain=a.desktop;\n" + ours + "\n[Other]\nx=y\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the file, so "no file" really has none; remove does not throw when
    // the file is missing.
    fs::remove(config_ / "mimeapps.list");
    if (!c.before.empty()) {
      fs::create_directories(config_);
      WriteBytes(config_ / "mimeapps.list", c.before);
    }
    ASSERT_TRUE(Register(app_ / "importer"));
    EXPECT_EQ(ReadBytes(config_ / "mimeapps.list"), c.after);
  }
}

TEST_F(DesktopRegistration, OverwriteFalseFindsTheRegistrationFiles) {
  // With overwrite false the first registration still succeeds, as nothing is registered yet.
  ASSERT_TRUE(Register(app_ / "importer", false));
  const std::string entry = ReadBytes(DesktopEntry());
  const fs::path other = home_.path() / "other";
  fs::create_directories(other);
  try {
    // A registration that returns instead of throwing is a failure, whatever it returns.
    Register(MakeImporter(other), false);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 1);
    EXPECT_STREQ(e.what(), "File Type is already registered!!!");
  }
  // The failed registration leaves the desktop entry as it was.
  EXPECT_EQ(ReadBytes(DesktopEntry()), entry);
}

TEST_F(DesktopRegistration, WithoutXdgVariablesTheHomeFoldersAreUsed) {
  unsetenv("XDG_DATA_HOME");
  // A relative XDG_CONFIG_HOME is not used, so the configuration falls back to ~/.config, and the
  // data to ~/.local/share.
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  const std::optional<std::string> oldHome = Env("HOME");
  setenv("HOME", home_.path().c_str(), 1);
  const bool registered = Register(app_ / "importer");
  // HOME is restored before the assertion, since a failing ASSERT leaves the test at once and
  // would keep the changed HOME.
  Restore("HOME", oldHome);
  ASSERT_TRUE(registered);
  EXPECT_TRUE(fs::exists(home_.path() / ".local/share/applications" / kDesktopId));
  EXPECT_TRUE(fs::exists(home_.path() / ".config/mimeapps.list"));
}

// The icon file must hold five square images, 16 to 256 pixels; in each, the top left corner is
// clear and a point at half width and two thirds height is opaque, so for 48 pixels the pixel at
// (24,32).
TEST(FileIcon, HoldsEverySizeWithItsTransparency) {
  QImageReader reader(QStringLiteral(KEYLOFT_FILE_ICON), "ico");
  ASSERT_EQ(reader.imageCount(), 5);
  QList<int> sizes;
  for (int i = 0; i < reader.imageCount(); ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << i << " " << reader.errorString().toStdString();
    ASSERT_EQ(image.width(), image.height());
    sizes.append(image.width());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << image.width() << ": the corner beside the page is clear";
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() * 2 / 3)), 255) << image.width();
  }
  EXPECT_EQ(sizes, (QList<int>{16, 24, 32, 48, 256}));
}

}  // namespace
}  // namespace keyloft
