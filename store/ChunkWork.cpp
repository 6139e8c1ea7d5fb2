#include "store/ChunkWork.h"

#include <algorithm>
#include <utility>

namespace keyloft {

ChunkWork::ChunkWork(std::int32_t chunks, Work work) : chunks_(chunks), work_(std::move(work)) {
  if (chunks_ >= kChunksForHelper) helper_ = std::thread([this] { Run(); });
}

ChunkWork::~ChunkWork() {
  if (!helper_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  helper_.join();
}

bool ChunkWork::WorkOnOne(std::unique_lock<std::mutex>& lock, std::int32_t worker) {
  if (!CanClaim()) return false;
  const std::int32_t chunk = claimed_++;
  StateOf(chunk) = State::Working;
  lock.unlock();
  try {
    work_(chunk, chunk % kSlots, worker);
  } catch (...) {
    lock.lock();
    if (!failure_) failure_ = std::current_exception();
    changed_.notify_all();
    throw;
  }
  lock.lock();
  StateOf(chunk) = State::Done;
  if (callerWaits_) changed_.notify_all();
  return true;
}

std::optional<std::int32_t> ChunkWork::Next() {
  std::unique_lock lock(mutex_);
  if (handed_ > 0) {
    StateOf(handed_ - 1) = State::Free;
    const auto free = std::count(states_.begin(), states_.end(), State::Free);
    if (helper_.joinable() && claimed_ < chunks_ && free >= kBatch) changed_.notify_all();
  }
  if (failure_) std::rethrow_exception(failure_);
  if (handed_ == chunks_) return std::nullopt;
  const std::int32_t chunk = handed_;
  while (StateOf(chunk) != State::Done) {
    // The chunk, or one after it, that the helper has not begun.
    if (!WorkOnOne(lock, 0)) {
      callerWaits_ = true;
      changed_.wait(lock, [&] { return failure_ || StateOf(chunk) == State::Done || CanClaim(); });
      callerWaits_ = false;
    }
    if (failure_) std::rethrow_exception(failure_);
  }
  StateOf(chunk) = State::Handed;
  ++handed_;
  return chunk % kSlots;
}

void ChunkWork::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || failure_ || CanClaim(); });
    if (stopping_ || failure_) return;
    try {
      while (!stopping_ && WorkOnOne(lock, 1)) {
      }
    } catch (...) {
      return;  // kept for the caller, who throws it
    }
  }
}

}  // namespace keyloft
