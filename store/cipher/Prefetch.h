#pragma once

#include <cstddef>

namespace keyloft {

// Asks the processor to bring the `size` bytes at `address` into its cache
// ahead of their use. It is only a hint and changes no result; where the
// compiler offers no way to give it, nothing happens.
inline void Prefetch(const void* address, std::size_t size) {
#if defined(__GNUC__)
  constexpr std::size_t kCacheLine = 64;
  const auto* bytes = static_cast<const char*>(address);
  for (std::size_t offset = 0; offset < size; offset += kCacheLine) __builtin_prefetch(bytes + offset);
#else
  (void)address;
  (void)size;
#endif
}

}  // namespace keyloft
