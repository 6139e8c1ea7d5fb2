// A file that includes <windows.h> before the program's headers, whose macros
// (MessageBox among them) would rename what those headers declare.
#include <windows.h>

#include <typeinfo>

#include "platform/MessageBox.h"

namespace keyloft::test {

const std::type_info& MessageBoxAfterWindowsHeader() { return typeid(MessageBox); }

}  // namespace keyloft::test
