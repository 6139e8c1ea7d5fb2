/*
 * Folds the case of both strings and looks for the trimmed password anywhere inside the hint; a
 * blank password returns false first, because an empty string would be found in every hint.
 */
#include "login/HintCheck.h"

#include <string>

#include "store/FoldCase.h"
#include "store/cipher/RecordCodec.h"

namespace keyloft {

bool HintRevealsPassword(std::string_view hint, std::string_view password) {
  const std::string_view trimmed = TrimSpaces(password);
  if (trimmed.empty()) return false;
  return FoldCase(hint).find(FoldCase(trimmed)) != std::string::npos;
}

}  // namespace keyloft
