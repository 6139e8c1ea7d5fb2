// Writes the sealed user file of tests/store/SealedFixture.h, which
// SealedFileInteropTest opens. To make the fixtures anew, from the
// repository's root, after building both test builds (and running the
// Windows one's tests once, which makes its Wine prefix):
//   build/plain/tests/write_sealed_fixture tests/store/data/sealed-user-linux
//   build/windows/wine-run build/windows/tests/write_sealed_fixture.exe tests/store/data/sealed-user-windows
#include <exception>
#include <iostream>

#include "tests/store/SealedFixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_sealed_fixture FILE\n";
    return 2;
  }
  try {
    keyloft::test::WriteSealedFixture(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
