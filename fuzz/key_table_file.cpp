// A key table file in the app folder: it is taken exactly when it has the
// right size and only key codes, and then its bytes are the tables in use;
// anything else is refused with kErrInvalidFileFormat.
//
// The first input byte chooses the file. Even: the rest of the input is the
// file. Odd: the file is the built-in tables with the rest of the input laid
// over them as changes of four bytes each (a three-byte offset, least
// significant first, and the code to put there), so that the fuzzer reaches
// files of the right size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "store/cipher/KeyTables.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static keyloft::test::TempFolder appFolder;
  const auto file = appFolder.path() / keyloft::kKeyTableFileName;

  const auto isKeyCode = [](char c) { return keyloft::IsKeyCode(static_cast<std::uint8_t>(c)); };
  std::string bytes;
  bool valid = true;
  if (data[0] % 2 == 0) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    valid = bytes.size() == keyloft::kKeyTableFileSize && std::all_of(bytes.begin(), bytes.end(), isKeyCode);
  } else {
    const auto builtIn = keyloft::KeyTables::BuiltIn().Bytes();
    bytes.assign(builtIn.begin(), builtIn.end());
    std::vector<std::size_t> changed;
    for (std::size_t at = 1; at + 4 <= size; at += 4) {
      changed.push_back((data[at] | data[at + 1] << 8 | data[at + 2] << 16) % bytes.size());
      bytes[changed.back()] = static_cast<char>(data[at + 3]);
    }
    // The built-in tables hold key codes only; of several changes at one offset the last stays.
    valid = std::all_of(changed.begin(), changed.end(), [&](std::size_t i) { return isKeyCode(bytes[i]); });
  }
  keyloft::test::WriteBytes(file, bytes);

  try {
    keyloft::LoadKeyTables(appFolder.path());
    const auto active = keyloft::ActiveKeyTables().Bytes();
    if (!valid || active.size() != bytes.size() || std::memcmp(active.data(), bytes.data(), bytes.size()) != 0)
      std::abort();
  } catch (const keyloft::Error& e) {
    if (valid || e.number() != keyloft::kErrInvalidFileFormat) std::abort();
  }
  return 0;
}
