#pragma once

#include <string>
#include <string_view>

namespace keyloft {

// The UTF-8 text with the capital letters that stored texts can hold (those
// of Windows-1252: A to Z, the accented capitals, Š, Œ, Ž and Ÿ) made small.
// Each letter keeps its length in bytes, so the result is as long as `utf8`.
std::string FoldCase(std::string_view utf8);
// The same into `out`, whose storage is reused: for folding many texts.
void FoldCaseInto(std::string_view utf8, std::string& out);

}  // namespace keyloft
