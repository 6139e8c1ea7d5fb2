#pragma once

#include "platform/BackgroundWork.h"

namespace keyloft {

// Runs the work on one helper thread while the calling window thread keeps
// handling its events, all but the user's input, which waits until the work
// is done: windows repaint and move, and nothing typed or clicked meanwhile
// starts a second login.
class QtBackgroundWork : public BackgroundWork {
 public:
  void Run(std::chrono::milliseconds pause, const std::function<void()>& work) override;
};

}  // namespace keyloft
