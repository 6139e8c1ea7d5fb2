#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace keyloft::cli {

// The characters of a UTF-8 text (its bytes that start one): what a
// terminal column and a field of a user file count, one each.
inline std::size_t Characters(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace keyloft::cli
