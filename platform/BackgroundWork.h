#pragma once

#include <chrono>
#include <functional>

namespace keyloft {

// Runs work that a user would feel if the window stopped for it: a key
// derivation takes about a third of a second. The program runs it on a
// helper thread while its windows keep repainting and hold back the user's
// input; tests run it on a thread of their own. Returns when the work is
// done; what the work throws is thrown here.
class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  // Waits `pause` first (the delay after wrong passwords), then runs `work`.
  virtual void Run(std::chrono::milliseconds pause, const std::function<void()>& work) = 0;
};

}  // namespace keyloft
