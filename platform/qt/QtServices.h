#pragma once

#include <memory>

#include "platform/Services.h"

namespace keyloft {

// The desktop services of a Qt program. Message boxes and file dialogs belong
// to the program's active window.
class QtServices {
 public:
  QtServices();
  ~QtServices();
  Services& services() { return services_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Services services_;
};

}  // namespace keyloft
