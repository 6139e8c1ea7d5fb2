/*
 * Converts each field to code page 1252 and, at the first that fails, shows the conversion error
 * under that field's label.
 */
#include "login/StorableFields.h"

#include "platform/Error.h"
#include "store/CodePage.h"

namespace keyloft {

bool FieldsCanBeStored(MessageBox& messages, const std::string& title,
                       std::initializer_list<std::pair<const char*, const std::string&>> fields) {
  for (const auto& [label, text] : fields) {
    try {
      ToCp1252(text);
    } catch (const Error& e) {
      messages.Show(std::string("The field \"") + label + "\" cannot be saved." + "\r\n" + e.what(), title);
      return false;
    }
  }
  return true;
}

}  // namespace keyloft
