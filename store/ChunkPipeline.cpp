/*
 * Reads records `first_` to `last_` of a file in chunks, each into one of a few reused slot
 * buffers. The user takes each chunk with `Next` and reports how many records it kept with `Done`.
 * When `write_` is set, those kept records are then written at growing output offsets, and
 * `Finish` completes the writes. A helper thread reads ahead and writes behind; the user's thread
 * does any step the helper has not begun. The first exception from either thread is kept and
 * rethrown on the user's thread.
 */
#include "store/ChunkPipeline.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Error.h"
#include "store/RecordCodec.h"

namespace keyloft {

ChunkPipeline::ChunkPipeline(const os::File& source, std::filesystem::path shown, std::int32_t first, std::int32_t last,
                             Write write)
    : source_(source),
      shown_(std::move(shown)),
      first_(first),
      last_(last),
      chunks_(last < first ? 0 : (last - first + kChunkRecords) / kChunkRecords),
      write_(std::move(write)) {
  if (chunks_ == 0) return;
  // A range shorter than one chunk gets buffers of its own length only.
  const auto bytes = static_cast<std::size_t>(std::min(kChunkRecords, last - first + 1)) * kRecordSize;
  for (std::int32_t s = 0; s < std::min(chunks_, kSlots); ++s)
    SlotOf(s).records = std::make_unique_for_overwrite<char[]>(bytes);
  // With a single chunk the user's thread does all the work itself.
  if (chunks_ > 1) helper_ = std::thread([this] { Run(); });
}

ChunkPipeline::~ChunkPipeline() {
  if (!helper_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  helper_.join();
}

ChunkPipeline::Chunk ChunkPipeline::Place(std::int32_t chunk) {
  const std::int32_t start = first_ + chunk * kChunkRecords;
  return {start, std::min(kChunkRecords, last_ - start + 1), SlotOf(chunk).records.get()};
}

void ChunkPipeline::Read(std::int32_t chunk) {
  const Chunk place = Place(chunk);
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(place.records),
                                      static_cast<std::size_t>(place.count) * kRecordSize);
  // Record numbers start at 1, so record `first` begins at `(first - 1) * kRecordSize`.
  if (source_.ReadAt(static_cast<std::int64_t>(place.first - 1) * kRecordSize, bytes) != bytes.size())
    throw Error(kErrPastEndOfFile, "\"" + shown_.string() + "\" became shorter while it was read.");
}

void ChunkPipeline::WriteOut(std::int32_t chunk) {
  const Slot& slot = SlotOf(chunk);
  write_(slot.offset, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(slot.records.get()),
                                                    static_cast<std::size_t>(slot.kept) * kRecordSize));
}

bool ChunkPipeline::CanRead() { return nextRead_ < chunks_ && SlotOf(nextRead_).state == State::Free; }

bool ChunkPipeline::CanWrite() { return nextWrite_ < chunks_ && SlotOf(nextWrite_).state == State::Done; }

bool ChunkPipeline::DoOne(std::unique_lock<std::mutex>& lock) {
  // Writes first: they free the slots that reads need.
  const bool writing = CanWrite();
  if (!writing && !CanRead()) return false;
  // Chunks are claimed in order under the lock, which is released during the I/O so the other
  // thread can go on.
  const std::int32_t chunk = writing ? nextWrite_++ : nextRead_++;
  Slot& slot = SlotOf(chunk);
  slot.state = writing ? State::Writing : State::Reading;
  lock.unlock();
  try {
    writing ? WriteOut(chunk) : Read(chunk);
  } catch (...) {
    lock.lock();
    // Only the first failure is kept; a slot left in Reading or Writing stays so.
    if (!failure_) failure_ = std::current_exception();
    changed_.notify_all();
    throw;
  }
  lock.lock();
  if (writing) ++written_;
  slot.state = writing ? State::Free : State::Read;
  changed_.notify_all();
  return true;
}

void ChunkPipeline::ThrowIfFailed() const {
  if (failure_) std::rethrow_exception(failure_);
}

std::optional<ChunkPipeline::Chunk> ChunkPipeline::Next() {
  std::unique_lock lock(mutex_);
  ThrowIfFailed();
  if (handed_ == chunks_) return std::nullopt;
  const std::int32_t chunk = handed_;
  Slot& slot = SlotOf(chunk);
  // What the helper has not begun, this thread does: the read of this chunk,
  // or the writes of the earlier chunks that still hold its slot.
  while (slot.state != State::Read) {
    if (!DoOne(lock))
      changed_.wait(lock, [&] { return failure_ || slot.state == State::Read || CanWrite() || CanRead(); });
    ThrowIfFailed();
  }
  // A Used slot is touched by neither thread until `Done`.
  slot.state = State::Used;
  ++handed_;
  return Place(chunk);
}

void ChunkPipeline::Done(std::int32_t kept) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    // `Done` applies to the chunk the last `Next` returned, so each `Next` needs its `Done` before
    // the next `Next`.
    Slot& slot = SlotOf(handed_ - 1);
    slot.kept = kept;
    slot.offset = output_;
    // Offsets accumulate: chunks keeping 3 and then 5 records are written at 0 and at `3 *
    // kRecordSize`.
    output_ += static_cast<std::int64_t>(kept) * kRecordSize;
    slot.state = write_ ? State::Done : State::Free;
    if (!write_) ++written_;
    const std::int32_t free = static_cast<std::int32_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state == State::Free; }));
    // The helper is woken only once `kBatch` writes are pending or the last chunk is done, or once
    // `kBatch` slots are free for reads. This batches its wake-ups.
    wake = write_ ? handed_ - nextWrite_ >= kBatch || handed_ == chunks_ : nextRead_ < chunks_ && free >= kBatch;
  }
  if (wake && helper_.joinable()) changed_.notify_all();
}

void ChunkPipeline::Finish() {
  std::unique_lock lock(mutex_);
  while (written_ < chunks_) {
    ThrowIfFailed();
    // The user's thread writes what it can and waits while the helper's writes are still running.
    if (!DoOne(lock)) changed_.wait(lock, [&] { return failure_ || written_ == chunks_ || CanWrite(); });
  }
  ThrowIfFailed();
}

void ChunkPipeline::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || failure_ || CanWrite() || CanRead(); });
    if (stopping_ || failure_) return;
    try {
      while (!stopping_ && DoOne(lock)) {
      }
    } catch (...) {
      // Only `DoOne` throws here, and it has already stored the failure in `failure_`.
      return;  // the failure is kept for the user
    }
  }
}

}  // namespace keyloft
