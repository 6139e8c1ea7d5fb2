#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "platform/OsFile.h"

namespace keyloft {

// Moves records first to last of a file through memory in chunks, for a user
// who works on one chunk at a time, in order. A helper thread reads chunks
// ahead of their use and, when a write is given, writes each chunk once the
// user is done with it, so that the file work overlaps with the user's. The
// helper only ever helps: a chunk it has not begun by the time the user needs
// it, the user's own thread reads (or writes) itself, so a busy machine that
// leaves the helper waiting for a processor does not hold the user up. A
// range of one chunk is moved without a helper.
class ChunkPipeline {
 public:
  static constexpr std::int32_t kChunkRecords = 32;

  struct Chunk {
    std::int32_t first;  // its first record
    std::int32_t count;  // its number of records
    char* records;       // count whole records, which the user may change
  };
  // Writes the kept records of a chunk at their offset in the output; called
  // on either thread, for different chunks possibly at the same time.
  using Write = std::function<void(std::int64_t offset, std::span<const std::uint8_t> bytes)>;

  // `source` and `write` must outlive the pipeline; errors name `shown`.
  ChunkPipeline(const os::File& source, std::filesystem::path shown, std::int32_t first, std::int32_t last,
                Write write = {});
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;
  ~ChunkPipeline();

  // The next chunk, in order, valid until Done; nothing after the last. A
  // failed read or write, of this chunk or an earlier one, is thrown here.
  std::optional<Chunk> Next();
  // The user is done with the chunk; its first `kept` records are written,
  // one chunk's right after the last one's.
  void Done(std::int32_t kept);
  // Waits until every chunk is written; a failure is thrown here.
  void Finish();

 private:
  // Room for this many chunks. The helper is woken for work on half of them
  // at a time, which spares most of the wake-ups.
  static constexpr std::int32_t kSlots = 8;
  static constexpr std::int32_t kBatch = kSlots / 2;

  // A slot holds chunk c, c + kSlots, ... in turn.
  enum class State { Free, Reading, Read, Used, Done, Writing };
  struct Slot {
    std::unique_ptr<char[]> records;
    State state = State::Free;
    std::int32_t kept = 0;
    std::int64_t offset = 0;  // where its kept records go
  };

  Slot& SlotOf(std::int32_t chunk) { return slots_[static_cast<std::size_t>(chunk % kSlots)]; }
  Chunk Place(std::int32_t chunk);
  void Read(std::int32_t chunk);
  void WriteOut(std::int32_t chunk);
  bool CanRead();
  bool CanWrite();
  // Claims the next read or write, does it without the lock and records it;
  // false when there was nothing to claim.
  bool DoOne(std::unique_lock<std::mutex>& lock);
  void Run();
  void ThrowIfFailed() const;

  const os::File& source_;
  const std::filesystem::path shown_;
  const std::int32_t first_;
  const std::int32_t last_;
  const std::int32_t chunks_;
  const Write write_;
  std::array<Slot, kSlots> slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t nextRead_ = 0;   // the next chunk to read
  std::int32_t handed_ = 0;     // chunks handed to the user
  std::int32_t nextWrite_ = 0;  // the next chunk to write
  std::int32_t written_ = 0;    // chunks written
  std::int64_t output_ = 0;     // bytes given to the write so far
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::thread helper_;  // last: it starts once everything it uses exists
};

}  // namespace keyloft
