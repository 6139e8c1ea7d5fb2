#pragma once

#include <functional>

#include "platform/Error.h"

namespace keyloft::test {

// The number of the Error that `action` raises; 0 when it raises none.
inline int ErrorNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace keyloft::test
