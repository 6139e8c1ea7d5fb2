#include "store/ChunkWork.h"

#include <algorithm>
#include <utility>

namespace keyloft {

ChunkWork::ChunkWork(std::int32_t chunks, Work work, ChunkHelper* lent) : chunks_(chunks), work_(std::move(work)) {
  if (chunks_ < kChunksForHelper) return;
  if (lent)
    lent_ = lent->Offer(*this) ? lent : nullptr;
  else
    helper_ = std::thread([this] { Run(); });
}

ChunkWork::~ChunkWork() {
  if (!HasHelper()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (lent_) lent_->Withdraw();
  if (helper_.joinable()) helper_.join();
}

void ChunkWork::Fail(std::unique_lock<std::mutex>& lock) {
  if (!lock.owns_lock()) lock.lock();
  if (!failure_) failure_ = std::current_exception();
  changed_.notify_all();
}

bool ChunkWork::WorkOnOne(std::unique_lock<std::mutex>& lock, std::int32_t worker) {
  if (!CanClaim()) return false;
  const std::int32_t chunk = claimed_++;
  StateOf(chunk) = State::Working;
  lock.unlock();
  try {
    work_(chunk, chunk % kSlots, worker);
  } catch (...) {
    Fail(lock);
    throw;
  }
  lock.lock();
  State& state = StateOf(chunk);
  state = state == State::Abandoned ? State::Free : State::Done;
  if (callerWaits_) changed_.notify_all();
  return true;
}

std::optional<std::int32_t> ChunkWork::Next() {
  std::unique_lock lock(mutex_);
  if (handed_ > 0 && handedSlot_ != kCallersSlot) {
    StateOf(handed_ - 1) = State::Free;
    const auto free = std::count(states_.begin(), states_.end(), State::Free);
    if (HasHelper() && claimed_ < chunks_ && free >= kBatch) changed_.notify_all();
  }
  if (handed_ == chunks_) {
    // The helper may still be on a chunk the caller did again; its failure
    // counts too.
    callerWaits_ = true;
    changed_.wait(lock, [this] { return failure_ || !Busy(); });
    callerWaits_ = false;
  }
  if (failure_) std::rethrow_exception(failure_);
  if (handed_ == chunks_) return std::nullopt;
  const std::int32_t chunk = handed_;
  State& state = StateOf(chunk);
  while (state != State::Done) {
    // The chunk, or one after it, that the helper has not begun.
    if (WorkOnOne(lock, 0)) continue;
    callerWaits_ = true;
    const bool done = changed_.wait_for(lock, kPatience, [&] { return failure_ || state == State::Done; });
    callerWaits_ = false;
    if (failure_) std::rethrow_exception(failure_);
    if (done) break;
    // The helper is kept from running: the chunk is done here, into the
    // caller's own slot. One the helper began is left to it; one it has not,
    // whose slot an earlier such chunk still holds, is claimed.
    if (claimed_ > chunk)
      state = State::Abandoned;
    else
      claimed_ = chunk + 1;
    lock.unlock();
    try {
      work_(chunk, kCallersSlot, 0);
    } catch (...) {
      Fail(lock);
      throw;
    }
    lock.lock();
    ++handed_;
    handedSlot_ = kCallersSlot;
    return kCallersSlot;
  }
  state = State::Handed;
  ++handed_;
  handedSlot_ = chunk % kSlots;
  return handedSlot_;
}

void ChunkWork::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || failure_ || claimed_ == chunks_ || CanClaim(); });
    if (stopping_ || failure_ || claimed_ == chunks_) return;
    try {
      while (!stopping_ && WorkOnOne(lock, 1)) {
      }
    } catch (...) {
      return;  // kept for the caller, who throws it
    }
  }
}

}  // namespace keyloft
