/*
 * Runs each field's text through the Windows-1252 conversion and turns the first conversion error
 * into a message naming its label.
 */
#include "store/StorableFields.h"

#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "store/CodePage.h"

namespace keyloft {

std::optional<std::string> UnstorableField(std::initializer_list<std::pair<const char*, std::string_view>> fields) {
  for (const auto& [label, text] : fields) {
    try {
      ToCp1252(text);
    } catch (const Error& e) {
      return std::string("The field \"") + label + "\" cannot be saved." + kNewLine + e.what();
    }
  }
  return std::nullopt;
}

}  // namespace keyloft
