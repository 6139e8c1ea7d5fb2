/*
 * `Help` on the lending thread and `Offer`, `Withdraw` and `Close` on the working thread share
 * `work_`, `helping_` and `closed_` under `mutex_`, and wait on `changed_` for each other.
 */
#include "store/ChunkHelper.h"

#include "store/ChunkWork.h"

namespace keyloft {

void ChunkHelper::Help() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return work_ || closed_; });
  if (closed_) return;
  ChunkWork* work = work_;
  helping_ = true;
  lock.unlock();
  work->Run();
  lock.lock();
  helping_ = false;
  // After one work the helper is closed, so later `Offer` calls return false.
  closed_ = true;
  changed_.notify_all();
}

void ChunkHelper::Close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

bool ChunkHelper::Offer(ChunkWork& work) {
  const std::lock_guard lock(mutex_);
  if (closed_ || work_) return false;
  work_ = &work;
  changed_.notify_all();
  return true;
}

void ChunkHelper::Withdraw() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  work_ = nullptr;
  // When this returns, no `Help` is inside `Run`, so the work may be destroyed.
  changed_.wait(lock, [this] { return !helping_; });
}

}  // namespace keyloft
