// Writes a fresh key table file, made from the operating system's secure
// random source. Both programs use the app folder's "keytable.bin" in place of
// their built-in tables; every installation that shares user files must hold
// the same file.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/Error.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "store/cipher/KeyTables.h"
#include "store/database.h"

namespace {

// A path in double quotes, as the user would type it.
std::string Quoted(const std::filesystem::path& path) { return "\"" + keyloft::os::PathText(path) + "\""; }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::cerr << "usage: klfkeytable [FILE]\n"
                 "Writes a new key table file (default: keytable.bin beside this program).\n"
                 "An existing file is never overwritten.\n";
    return 2;
  }
  const std::filesystem::path appFolder = keyloft::os::ProgramFolder();
  const std::filesystem::path target =
      argc == 2 ? std::filesystem::path(argv[1]) : appFolder / keyloft::kKeyTableFileName;
  try {
    // The app folder's users were written with the tables in use now; new
    // tables there would make every one of them unreadable.
    const keyloft::Database installation(appFolder);
    // Under the installation lock no window writes a user meanwhile: every
    // write checks first that the app folder holds the tables it uses.
    std::optional<keyloft::os::InstallationLock> lock;
    if (argc == 1) {
      keyloft::os::CreateOwnerFolder(installation.DbFolder());
      lock.emplace(installation.DbFolder());
    }
    if (argc == 1 && !installation.UserFileNumbers().empty()) {
      std::cerr << "klfkeytable: " << Quoted(target) << " was not written: " << Quoted(installation.DbFolder())
                << " holds user files, which were written with the key tables in use now and could not be read with "
                   "new ones.\n"
                   "klfkeytable: set up the key table file before the first user is created, or name another file.\n";
      return 1;
    }
    keyloft::KeyTables::Random().WriteNewFile(target);
    std::cout << "Wrote the key table file " << Quoted(target) << ".\n"
              << "Keep a copy in a safe place: user files written with it cannot be read without it.\n";
    return 0;
  } catch (const keyloft::Error& e) {
    std::cerr << "klfkeytable: error " << e.number() << ": " << e.what() << "\n";
    if (e.number() == keyloft::kErrFileExists)
      std::cerr << "klfkeytable: " << Quoted(target) << " was left as it is: a key table file is never overwritten.\n";
    return 1;
  }
}
