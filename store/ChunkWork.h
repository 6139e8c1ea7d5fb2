#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "store/ChunkHelper.h"

namespace keyloft {

// Works through chunks 0 to n - 1 of a task, such as a file's records or a
// folder's user files, kChunkRecords at a time, on the caller's thread and a
// helper thread together: each chunk's work (reading its files or records
// and ciphering them) is done by whichever thread claims it first, and
// chunks are claimed in order. The caller then gets the chunks in order from
// Next and does whatever must happen once per chunk, such as writing it out.
// The helper runs at most kSlots chunks ahead of the caller.
//
// The caller never waits long for the helper: a chunk the helper has not
// begun, the caller works on itself, and one the helper is still working on
// after a short while, the caller works on again, into a slot of its own, and
// takes its own result. So a machine too busy to run the helper gets the work
// done at about the speed of one thread, and an idle second processor nearly
// halves the time. Work on a few chunks starts no helper. A work started with
// a ChunkHelper is helped by the thread that lends itself there, if it comes,
// rather than by a thread of its own.
class ChunkWork {
 public:
  static constexpr std::int32_t kChunkRecords = 32;
  // Slots 0 to kSlots - 1 hold the chunks in turn; slot kSlots is the
  // caller's own, for a chunk it works on again. A user keeps data for
  // kSlots + 1 slots.
  static constexpr std::int32_t kSlots = 4;
  static constexpr std::int32_t kCallersSlot = kSlots;

  // The number of chunks of records first to last.
  static std::int32_t ChunksOf(std::int32_t first, std::int32_t last) {
    return last < first ? 0 : (last - first + kChunkRecords) / kChunkRecords;
  }

  // Works out `work(n, worker)` for items 0 to count - 1, such as a folder's
  // user files, as chunks of a ChunkWork, and hands each result to
  // `take(n, result)` on the caller's thread, in order. `work` keeps to its
  // item and its worker's data, as a chunk's work does.
  template <typename Result, typename Work, typename Take>
  static void InOrder(std::int32_t count, const Work& work, const Take& take) {
    const auto firstOf = [](std::int32_t chunk) { return chunk * kChunkRecords; };
    const auto endOf = [&](std::int32_t chunk) { return std::min(count, firstOf(chunk) + kChunkRecords); };
    std::vector<std::array<Result, kChunkRecords>> slots(kSlots + 1);
    const auto at = [&](std::int32_t slot, std::int32_t chunk, std::int32_t n) -> Result& {
      return slots[static_cast<std::size_t>(slot)][static_cast<std::size_t>(n - firstOf(chunk))];
    };
    ChunkWork chunks(ChunksOf(0, count - 1), [&](std::int32_t chunk, std::int32_t slot, std::int32_t worker) {
      for (std::int32_t n = firstOf(chunk); n < endOf(chunk); ++n) at(slot, chunk, n) = work(n, worker);
    });
    for (std::int32_t chunk = 0; const auto slot = chunks.Next(); ++chunk)
      for (std::int32_t n = firstOf(chunk); n < endOf(chunk); ++n) take(n, at(*slot, chunk, n));
  }

  // Does the work of `chunk` into `slot` (0 to kSlots), whose data is the
  // worker's alone until the caller has had the chunk. `worker` is 0 on the
  // caller's thread and 1 on the helper's, for what each thread must keep its
  // own. It may run on both threads at once, for different chunks or, rarely,
  // for the same chunk into different slots, so it changes nothing but its
  // slot and its worker's data: no file is written here.
  using Work = std::function<void(std::int32_t chunk, std::int32_t slot, std::int32_t worker)>;

  ChunkWork(std::int32_t chunks, Work work, ChunkHelper* lent = nullptr);
  ChunkWork(const ChunkWork&) = delete;
  ChunkWork& operator=(const ChunkWork&) = delete;
  ~ChunkWork();

  // The slot of the next chunk, once its work is done; nothing after the
  // last, once no work is going on any more. The slot of the chunk before is
  // free again. The first failure of any chunk's work, on either thread, is
  // thrown here.
  std::optional<std::int32_t> Next();

 private:
  friend class ChunkHelper;

  // The helper is woken when this many slots are free, which spares most
  // of the wake-ups.
  static constexpr std::int32_t kBatch = kSlots / 2;
  // Fewer chunks than this are worked on without a helper: starting a
  // thread would cost more than it saves.
  static constexpr std::int32_t kChunksForHelper = 2 * kSlots;

  // How long the caller waits for a chunk the helper is working on before it
  // works on it itself: many times what a chunk takes, far less than the
  // helper waits for a processor on a busy machine.
  static constexpr std::chrono::microseconds kPatience{200};

  // Abandoned: the helper is still working on a chunk that the caller has
  // done again; the slot is free once the helper is done.
  enum class State { Free, Working, Done, Handed, Abandoned };

  State& StateOf(std::int32_t chunk) { return states_[static_cast<std::size_t>(chunk % kSlots)]; }
  bool HasHelper() const { return helper_.joinable() || lent_; }
  bool CanClaim() { return claimed_ < chunks_ && StateOf(claimed_) == State::Free; }
  // Claims the next chunk and works on it without the lock; false when
  // there was none to claim.
  bool WorkOnOne(std::unique_lock<std::mutex>& lock, std::int32_t worker);
  // The helper's part, until no chunk is left to claim or the work stops.
  void Run();
  void Fail(std::unique_lock<std::mutex>& lock);
  bool Busy() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](State s) { return s == State::Working || s == State::Abandoned; });
  }

  const std::int32_t chunks_;
  const Work work_;
  std::array<State, kSlots> states_{};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t claimed_ = 0;     // chunks claimed by either thread
  std::int32_t handed_ = 0;      // chunks handed to the caller
  std::int32_t handedSlot_ = 0;  // where the last of them is
  std::exception_ptr failure_;
  bool callerWaits_ = false;
  bool stopping_ = false;
  ChunkHelper* lent_ = nullptr;
  std::thread helper_;  // last: it starts once everything it uses exists
};

}  // namespace keyloft
