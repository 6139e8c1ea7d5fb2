// Writes a fresh key table file, made from the operating system's secure
// random source. Both programs use the app folder's "keytable.bin" in place of
// their built-in tables; every installation that shares user files must hold
// the same file.
#include <filesystem>
#include <iostream>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/KeyTables.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::cerr << "usage: klfkeytable [FILE]\n"
                 "Writes a new key table file (default: keytable.bin beside this program).\n"
                 "An existing file is never overwritten.\n";
    return 2;
  }
  const std::filesystem::path target =
      argc == 2 ? std::filesystem::path(argv[1]) : keyloft::os::ProgramFolder() / keyloft::kKeyTableFileName;
  try {
    keyloft::KeyTables::Random().WriteNewFile(target);
    std::cout << "Wrote the key table file " << target << ".\n"
              << "Keep a copy in a safe place: user files written with it cannot be read without it.\n";
    return 0;
  } catch (const keyloft::Error& e) {
    std::cerr << "klfkeytable: error " << e.number() << ": " << e.what() << "\n";
    if (e.number() == keyloft::kErrFileExists)
      std::cerr << "klfkeytable: " << target << " was left as it is: a key table file is never overwritten.\n";
    return 1;
  }
}
