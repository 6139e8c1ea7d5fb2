// The file-type entries as the current user's freedesktop registration: a
// shared-mime-info package for the type, a desktop entry for its open
// command, the default-application line in mimeapps.list, and the icon in the
// user's icon theme. Each file is written only when its content would change,
// the MIME database is refreshed only when its package is newer than it, and
// the icon theme's cache only when an icon changed, so a registration that is
// in place costs a few small reads.
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/OsFile.h"
#include "shell/Registry.h"

extern char** environ;

namespace keyloft {
namespace {

namespace fs = std::filesystem;

constexpr char kCommandKey[] = "shell\\open\\command";
constexpr char kIconKey[] = "DefaultIcon";
constexpr char kDefaultsSection[] = "[Default Applications]";

// A base folder from the environment, when it is set to an absolute path;
// otherwise the default below the home folder.
fs::path BaseFolder(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && fs::path(value).is_absolute()) return value;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : "/";
  }
  return fs::path(home) / underHome;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh name beside `path` for what is to replace it in one step.
fs::path TempNameBeside(const fs::path& path) {
  std::uint8_t random[8];
  os::SecureRandomBytes(random);
  std::string suffix;
  for (std::uint8_t b : random) suffix += "0123456789abcdef"[b % 16];
  return path.parent_path() / ("." + path.filename().string() + "." + suffix + ".tmp");
}

// Puts `content` into the file unless it holds it already, through a fresh
// file in the same folder that replaces the old one in one step, so a reader
// never sees half a file. A replaced file keeps its permissions, and a link
// (a list kept elsewhere) stays a link; a new file is the user's alone. True
// when the file was written.
bool WriteIfChanged(const fs::path& name, const std::string& content) {
  const fs::path path = fs::is_symlink(name) ? fs::canonical(name) : name;
  const auto old = ReadFile(path);
  if (old == content) return false;
  fs::create_directories(path.parent_path());
  const fs::path temp = TempNameBeside(path);
  try {
    {
      os::File file(temp, os::File::Access::CreateNew);
      file.WriteAt(0, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
      file.Flush();
    }
    fs::permissions(temp, old ? fs::status(path).permissions() : fs::perms::owner_read | fs::perms::owner_write);
    os::RenameReplacing(temp, path);
  } catch (...) {
    std::error_code ec;
    fs::remove(temp, ec);
    throw;
  }
  return true;
}

// Makes `link` a symbolic link to `target` unless it is one already; a link
// that points elsewhere is replaced in one step.
void LinkIfChanged(const fs::path& link, const fs::path& target) {
  std::error_code ec;
  if (fs::read_symlink(link, ec) == target) return;
  fs::create_directories(link.parent_path());
  const fs::path temp = TempNameBeside(link);
  try {
    fs::create_symlink(target, temp);
    fs::rename(temp, link);
  } catch (...) {
    fs::remove(temp, ec);
    throw;
  }
}

// Lower-case letters and digits, with a "-" for every run of other characters.
std::string Slug(const std::string& text) {
  std::string slug;
  for (unsigned char c : text) {
    if (std::isalnum(c) != 0 && c < 128) {
      slug += static_cast<char>(std::tolower(c));
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  if (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A value of a desktop entry: backslashes and control characters escaped.
std::string EntryEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// The open command split into its words: a word in double quotes may hold
// blanks, and a backslash in it takes the next character as it is.
std::vector<std::string> CommandWords(const std::string& command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < command.size()) {
    if (command[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    if (command[i] == '"') {
      for (++i; i < command.size() && command[i] != '"'; ++i) {
        if (command[i] == '\\' && i + 1 < command.size()) ++i;
        word += command[i];
      }
      ++i;
    } else {
      for (; i < command.size() && command[i] != ' '; ++i) word += command[i];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Whether a word of a command reaches every launcher as it is, without
// quotes: letters, digits and "/._-+,@:=". Launchers that read the command
// as a shell would (the generic xdg-open) split it at blanks and keep quote
// marks as part of a word, so only such a word runs everywhere.
bool Plain(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 128 || std::isalnum(u) != 0 || std::string_view("/._-+,@:=").find(c) != std::string_view::npos;
  });
}

// The Exec line of the open command's words: the file placeholder "%1"
// becomes the one-file field code, a plain word stays as it is, and any
// other word is quoted with the characters that desktop entries reserve
// inside quotes escaped, and a literal "%" doubled.
std::string ExecLine(const std::vector<std::string>& words) {
  std::string exec;
  for (const std::string& word : words) {
    if (!exec.empty()) exec += ' ';
    if (word == "%1") {
      exec += "%f";
      continue;
    }
    if (Plain(word)) {
      exec += word;
      continue;
    }
    exec += '"';
    for (char c : word) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') exec += '\\';
      exec += c;
      if (c == '%') exec += '%';
    }
    exec += '"';
  }
  return EntryEscaped(exec);
}

// mimeapps.list with `type` opened by `desktopId`, every other line kept.
std::string WithDefaultApplication(const std::string& list, const std::string& type, const std::string& desktopId) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find('\n', start);
    lines.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? list.size() : end + 1;
  }
  const std::string line = type + "=" + desktopId + ";";
  std::optional<std::size_t> insertAt;
  bool inDefaults = false;
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    const std::string& l = lines[i];
    if (l.starts_with('[')) {
      inDefaults = l == kDefaultsSection;
      if (inDefaults) insertAt = i + 1;
      continue;
    }
    if (!inDefaults) continue;
    const std::size_t eq = l.find('=');
    if (eq != std::string::npos && l.substr(0, eq) == type) {
      lines[i] = line;
      done = true;
    } else if (l.find_first_not_of(" \t") != std::string::npos) {
      insertAt = i + 1;
    }
  }
  if (!done && insertAt) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*insertAt), line);
  if (!done && !insertAt) {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.emplace_back(kDefaultsSection);
    lines.push_back(line);
  }
  std::string out;
  for (const std::string& l : lines) out += l + '\n';
  return out;
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = size; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The square PNG images of an icon file, by their edge in pixels: the file
// itself when it is a PNG image, the PNG images inside it when it is an ICO
// file. Icon themes take no other kind of image.
std::map<std::uint32_t, std::string> SquarePngImages(const std::string& file) {
  static const std::string kPng("\x89PNG\r\n\x1a\n", 8);
  std::map<std::uint32_t, std::string> images;
  const auto take = [&](std::string png) {
    if (png.size() < 24 || !png.starts_with(kPng)) return;
    const std::uint32_t width = BigEndian(png, 16);
    if (width > 0 && width == BigEndian(png, 20)) images[width] = std::move(png);
  };
  if (file.starts_with(kPng)) {
    take(file);
  } else if (file.size() >= 6 && LittleEndian(file, 0, 2) == 0 && LittleEndian(file, 2, 2) == 1) {
    const std::uint32_t count = LittleEndian(file, 4, 2);
    for (std::uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
      const std::size_t entry = 6 + 16 * i;
      const std::uint32_t size = LittleEndian(file, entry + 8, 4);
      const std::uint32_t offset = LittleEndian(file, entry + 12, 4);
      if (offset <= file.size() && size <= file.size() - offset) take(file.substr(offset, size));
    }
  }
  return images;
}

// An icon value names the file, perhaps followed by ",N", the index of an
// icon inside a program.
fs::path IconFile(const std::string& value) {
  const std::size_t comma = value.rfind(',');
  if (comma != std::string::npos && comma + 1 < value.size() &&
      value.find_first_not_of("0123456789", comma + 1) == std::string::npos)
    return value.substr(0, comma);
  return value;
}

// Runs the program and waits for it, its output discarded; false when it
// cannot be started or fails.
bool Run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FreedesktopRegistry : public Registry {
 public:
  FreedesktopRegistry()
      : data_(BaseFolder("XDG_DATA_HOME", ".local/share")), config_(BaseFolder("XDG_CONFIG_HOME", ".config")) {}

  bool OpenKey(const std::string& name) override {
    std::error_code ec;
    return fs::exists(PackageFile(name), ec);
  }

  std::unique_ptr<Key> CreateKey(const std::string& name) override { return std::make_unique<EntryKey>(*this, name); }

  void Publish() override {
    for (const auto& [className, entry] : classes_) {
      try {
        PublishClass(className, entry);
      } catch (const std::exception&) {
        // What could not be written stays as it was; the next load tries again.
      }
    }
  }

 private:
  struct ClassEntry {
    std::string description;
    std::string command;
    std::string icon;
  };

  class EntryKey : public Key {
   public:
    EntryKey(FreedesktopRegistry& registry, std::string name) : registry_(registry), name_(std::move(name)) {}
    void SetValue(const std::string& subKey, const std::string& value) override {
      if (subKey.empty() && name_.starts_with('.')) {
        registry_.extensions_[name_] = value;
      } else if (subKey.empty()) {
        registry_.classes_[name_].description = value;
      } else if (subKey == kCommandKey) {
        registry_.classes_[name_].command = value;
      } else if (subKey == kIconKey) {
        registry_.classes_[name_].icon = value;
      }
    }

   private:
    FreedesktopRegistry& registry_;
    std::string name_;
  };

  static std::string MimeType(const std::string& className) { return "application/x-" + Slug(className); }
  static std::string DesktopId(const std::string& className) { return "keyloft-" + Slug(className) + ".desktop"; }
  fs::path PackageFile(const std::string& className) const {
    return data_ / "mime" / "packages" / ("keyloft-" + Slug(className) + ".xml");
  }

  void PublishClass(const std::string& className, const ClassEntry& entry) {
    if (Slug(className).empty()) return;
    const std::string type = MimeType(className);

    std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        type + "\">\n    <comment>" + XmlEscaped(entry.description) + "</comment>\n";
    for (const auto& [extension, owner] : extensions_) {
      if (owner == className) package += "    <glob pattern=\"*" + XmlEscaped(extension) + "\"/>\n";
    }
    package += "  </mime-type>\n</mime-info>\n";
    WriteIfChanged(PackageFile(className), package);
    RefreshMimeDatabase(PackageFile(className));

    const std::string iconName = type.substr(0, type.find('/')) + "-" + type.substr(type.find('/') + 1);
    const bool hasIcon = InstallIcon(entry.icon, iconName);
    if (entry.command.empty()) return;

    std::vector<std::string> words = CommandWords(entry.command);
    if (!words.empty()) words.front() = LaunchPath(className, words.front());
    std::string desktop =
        "[Desktop Entry]\nType=Application\nName=" + EntryEscaped(className) + "\nExec=" + ExecLine(words) + "\n";
    if (hasIcon) desktop += "Icon=" + iconName + "\n";
    desktop += "MimeType=" + type + ";\nNoDisplay=true\nTerminal=false\n";
    WriteIfChanged(data_ / "applications" / DesktopId(className), desktop);

    const fs::path mimeapps = config_ / "mimeapps.list";
    WriteIfChanged(mimeapps, WithDefaultApplication(ReadFile(mimeapps).value_or(""), type, DesktopId(className)));
  }

  // The MIME database is built from the packages; it is rebuilt when it is
  // missing or older than the package, also after an earlier refresh failed.
  void RefreshMimeDatabase(const fs::path& package) const {
    const fs::path folder = data_ / "mime";
    std::error_code ec;
    const auto built = fs::last_write_time(folder / "mime.cache", ec);
    if (!ec && built >= fs::last_write_time(package)) return;
    Run({"update-mime-database", folder.string()});
  }

  // The program as the desktop entry names it: its own path when that is
  // plain, otherwise a link to it under the data folder, named for the class
  // and the program, when the link's path is plain. A link that a plain
  // path no longer needs goes.
  std::string LaunchPath(const std::string& className, const std::string& program) const {
    const fs::path link = data_ / "keyloft" / Slug(className) / fs::path(program).filename();
    if (Plain(program) || !Plain(link.string())) {
      std::error_code ec;
      fs::remove(link, ec);
      return program;
    }
    LinkIfChanged(link, program);
    return link.string();
  }

  // Puts the icon's images into the user's icon theme under `iconName`; true
  // when the theme has them. The theme's cache is made anew when an image
  // changed or the cache is missing: without one, Qt looks for every icon it
  // shows (a file dialog shows many) in each of the theme's folders.
  bool InstallIcon(const std::string& value, const std::string& iconName) const {
    if (value.empty()) return false;
    const auto file = ReadFile(IconFile(value));
    if (!file) return false;
    const auto images = SquarePngImages(*file);
    const fs::path theme = data_ / "icons" / "hicolor";
    bool changed = false;
    for (const auto& [edge, png] : images) {
      const std::string size = std::to_string(edge) + "x" + std::to_string(edge);
      changed = WriteIfChanged(theme / size / "mimetypes" / (iconName + ".png"), png) || changed;
    }
    std::error_code ec;
    if (!images.empty() && (changed || !fs::exists(theme / "icon-theme.cache", ec)))
      Run({"gtk-update-icon-cache", "--force", "--ignore-theme-index", "--quiet", theme.string()});
    return !images.empty();
  }

  fs::path data_;
  fs::path config_;
  std::map<std::string, ClassEntry> classes_;
  std::map<std::string, std::string> extensions_;  // extension -> class name
};

}  // namespace

std::unique_ptr<Registry> DesktopRegistry() { return std::make_unique<FreedesktopRegistry>(); }

}  // namespace keyloft
