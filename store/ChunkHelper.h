#pragma once

#include <condition_variable>
#include <mutex>

namespace keyloft {

class ChunkWork;

// A thread that lends itself as the helper of a ChunkWork run on another
// thread, in place of a helper thread of the work's own: for a thread that
// has other work to do first, such as building a window, and then would only
// wait for the work's result. It helps one work at most, the first started
// with it after it has come to help.
class ChunkHelper {
 public:
  ChunkHelper() = default;
  ChunkHelper(const ChunkHelper&) = delete;
  ChunkHelper& operator=(const ChunkHelper&) = delete;

  // On the lending thread: waits for a work started with this helper and
  // helps it until it needs no more help. Returns at once when the work is
  // over or Close has been called.
  void Help();
  // On the working thread, once no work will start with this helper any
  // more: a Help waiting then returns.
  void Close();

 private:
  friend class ChunkWork;
  // A work starting: Help may now help it. False when this helper helps no
  // more works, or has one already.
  bool Offer(ChunkWork& work);
  // The work ending: no new Help takes it on, and this waits until a Help
  // that took it on has left it.
  void Withdraw();

  std::mutex mutex_;
  std::condition_variable changed_;
  ChunkWork* work_ = nullptr;
  bool helping_ = false;
  bool closed_ = false;
};

}  // namespace keyloft
