#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace keyloft {

// Works through chunks 0 to n - 1 of a task, such as a file's records or a
// folder's user files, kChunkRecords at a time, on the caller's thread and a
// helper thread together: each chunk's work (reading its files or records,
// ciphering them, perhaps writing them) is done once, by whichever thread
// claims it first, and chunks are claimed in order. The caller then gets the
// chunks in order from Next. The helper runs at most kSlots chunks ahead of
// the caller.
//
// The caller never waits for the helper but for a chunk the helper is
// working on: a chunk the helper has not begun, the caller works on itself.
// So a machine too busy to run the helper gets the work done at the speed of
// one thread, and an idle second processor halves the time. Work on a few
// chunks starts no helper.
class ChunkWork {
 public:
  static constexpr std::int32_t kChunkRecords = 32;
  static constexpr std::int32_t kSlots = 4;

  // The number of chunks of records first to last.
  static std::int32_t ChunksOf(std::int32_t first, std::int32_t last) {
    return last < first ? 0 : (last - first + kChunkRecords) / kChunkRecords;
  }

  // Does the work of `chunk` into `slot` (0 to kSlots - 1), whose data is
  // the worker's alone until the caller has had the chunk. `worker` is 0 on
  // the caller's thread and 1 on the helper's, for what each thread must
  // keep its own. It may run on both threads at once, for different chunks.
  using Work = std::function<void(std::int32_t chunk, std::int32_t slot, std::int32_t worker)>;

  ChunkWork(std::int32_t chunks, Work work);
  ChunkWork(const ChunkWork&) = delete;
  ChunkWork& operator=(const ChunkWork&) = delete;
  ~ChunkWork();

  // The slot of the next chunk, once its work is done; nothing after the
  // last. The slot of the chunk before is free again. The first failure of
  // any chunk's work, on either thread, is thrown here.
  std::optional<std::int32_t> Next();

 private:
  // The helper is woken when this many slots are free, which spares most
  // of the wake-ups.
  static constexpr std::int32_t kBatch = kSlots / 2;
  // Fewer chunks than this are worked on without a helper: starting a
  // thread would cost more than it saves.
  static constexpr std::int32_t kChunksForHelper = 2 * kSlots;

  enum class State { Free, Working, Done, Handed };

  State& StateOf(std::int32_t chunk) { return states_[static_cast<std::size_t>(chunk % kSlots)]; }
  bool CanClaim() { return claimed_ < chunks_ && StateOf(claimed_) == State::Free; }
  // Claims the next chunk and works on it without the lock; false when
  // there was none to claim.
  bool WorkOnOne(std::unique_lock<std::mutex>& lock, std::int32_t worker);
  void Run();

  const std::int32_t chunks_;
  const Work work_;
  std::array<State, kSlots> states_{};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t claimed_ = 0;  // chunks claimed by either thread
  std::int32_t handed_ = 0;   // chunks handed to the caller
  std::exception_ptr failure_;
  bool callerWaits_ = false;
  bool stopping_ = false;
  std::thread helper_;  // last: it starts once everything it uses exists
};

}  // namespace keyloft
