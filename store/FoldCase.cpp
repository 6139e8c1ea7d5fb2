#include "store/FoldCase.h"

namespace keyloft {

// The capitals of Windows-1252 beyond ASCII are two bytes in UTF-8, as are
// their small letters: À to Þ (but not ×) are C3 80 to C3 9E and their small
// letters 32 higher; Š, Œ, Ž and Ÿ start with C5.
void FoldCaseInto(std::string_view utf8, std::string& out) {
  out.assign(utf8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto lead = static_cast<unsigned char>(out[i]);
    if (lead >= 'A' && lead <= 'Z') {
      out[i] = static_cast<char>(lead + ('a' - 'A'));
      continue;
    }
    if ((lead != 0xC3 && lead != 0xC5) || i + 1 == out.size()) continue;
    const auto next = static_cast<unsigned char>(out[i + 1]);
    if (lead == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
      out[i + 1] = static_cast<char>(next + 0x20);
    } else if (lead == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) {
      out[i + 1] = static_cast<char>(next + 1);  // š, œ, ž
    } else if (lead == 0xC5 && next == 0xB8) {
      out[i] = static_cast<char>(0xC3);  // ÿ
      out[i + 1] = static_cast<char>(0xBF);
    }
    ++i;
  }
}

std::string FoldCase(std::string_view utf8) {
  std::string folded;
  FoldCaseInto(utf8, folded);
  return folded;
}

}  // namespace keyloft
