#pragma once

#include "platform/WaitCursor.h"

namespace keyloft {

// The application-wide wait cursor.
class QtWaitCursor : public WaitCursor {
 public:
  void Begin() override;
  void End() override;
};

}  // namespace keyloft
