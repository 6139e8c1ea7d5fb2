// Windows-1252 both ways: every byte string comes back from UTF-8 unchanged
// unless it holds code 255, which cannot be stored; every UTF-8 text is either
// refused with kErrInvalidArgument or comes back from Windows-1252 unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "store/CodePage.h"

namespace {

std::string FromCp1252(std::string_view bytes) {
  std::string utf8;
  keyloft::AppendFromCp1252(utf8, bytes);
  return utf8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = FromCp1252(input);
  try {
    if (keyloft::ToCp1252(utf8) != input) std::abort();
    if (input.find('\xFF') != std::string_view::npos) std::abort();
  } catch (const keyloft::Error& e) {
    if (e.number() != keyloft::kErrInvalidArgument || input.find('\xFF') == std::string_view::npos) std::abort();
  }

  try {
    const std::string bytes = keyloft::ToCp1252(input);
    if (FromCp1252(bytes) != input) std::abort();
  } catch (const keyloft::Error& e) {
    if (e.number() != keyloft::kErrInvalidArgument) std::abort();
  }
  return 0;
}
