#include "store/cipher/FillCodes.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "store/cipher/CurrentKeys.h"
#include "store/cipher/Encryption.h"
#include "store/cipher/KeyTables.h"
#include "store/cipher/Prefetch.h"

namespace keyloft {
namespace {

// A key's fill codes are kept as one row: the wide fields one after the
// other in field order.
constexpr auto kRowOffsets = [] {
  std::array<std::size_t, kFieldCount + 1> offsets{};
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto w = kFieldParameters[f].width;
    offsets[f + 1] = offsets[f] + (AddsSaltCodes(w) ? 0 : static_cast<std::size_t>(w));
  }
  return offsets;
}();
constexpr std::size_t kRowSize = kRowOffsets[kFieldCount];
using Row = std::array<std::uint8_t, kRowSize>;

// The rows made so far, for the active tables of one generation, and how
// often each key was asked for. A row, once made, stays where it is until
// the tables change, so a row that is found can be used without the lock;
// only making one takes it.
struct Rows {
  std::mutex making;
  std::atomic<std::uint64_t> generation = 0;
  std::array<std::atomic<const Row*>, kKeyCount> byKey{};
  std::array<std::unique_ptr<Row>, kKeyCount> owned;
  std::array<std::atomic<std::uint8_t>, kKeyCount> asked{};  // counted up to kAsksWithoutFill
};

// The rows, emptied first when the active tables have changed since they
// were made.
Rows& CurrentRows() {
  static Rows rows;
  if (rows.generation.load(std::memory_order_acquire) != ActiveKeyTablesGeneration()) {
    const std::lock_guard lock(rows.making);
    if (rows.generation.load(std::memory_order_relaxed) != ActiveKeyTablesGeneration()) {
      for (std::size_t k = 0; k < rows.owned.size(); ++k) {
        rows.byKey[k].store(nullptr, std::memory_order_relaxed);
        rows.owned[k].reset();
        rows.asked[k].store(0, std::memory_order_relaxed);
      }
      rows.generation.store(ActiveKeyTablesGeneration(), std::memory_order_release);
    }
  }
  return rows;
}

// Enciphers an empty text, which the cipher fills up with spaces, in every
// wide field; the salt is not read for them.
std::unique_ptr<Row> MakeRow(std::int16_t keyIndex) {
  SelectKeys(keyIndex);
  auto row = std::make_unique<Row>();
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto& p = kFieldParameters[f];
    if (AddsSaltCodes(p.width)) continue;
    EncryptField(
        {}, p.number, {}, p.keyOffset, p.width,
        std::span<char>(reinterpret_cast<char*>(row->data() + kRowOffsets[f]), static_cast<std::size_t>(p.width)));
  }
  return row;
}

}  // namespace

std::array<const std::uint8_t*, kFieldCount> EncipheredFill(std::int16_t keyIndex) {
  Rows& rows = CurrentRows();
  const auto k = static_cast<std::size_t>(keyIndex);
  const Row* row = rows.byKey[k].load(std::memory_order_acquire);
  if (!row) {
    // Counted without the lock: two threads that count at once may make the
    // fill one use early or late, which changes no result.
    if (rows.asked[k].load(std::memory_order_relaxed) < kAsksWithoutFill) {
      rows.asked[k].fetch_add(1, std::memory_order_relaxed);
      return {};
    }
    const std::lock_guard lock(rows.making);
    row = rows.byKey[k].load(std::memory_order_relaxed);
    if (!row) {
      rows.owned[k] = MakeRow(keyIndex);
      row = rows.owned[k].get();
      rows.byKey[k].store(row, std::memory_order_release);
    }
  }
  std::array<const std::uint8_t*, kFieldCount> fields{};
  for (std::size_t f = 0; f < kFieldCount; ++f)
    if (!AddsSaltCodes(kFieldParameters[f].width)) fields[f] = row->data() + kRowOffsets[f];
  return fields;
}

void PrefetchEncipheredFill(std::int16_t keyIndex) {
  if (const Row* row = CurrentRows().byKey[static_cast<std::size_t>(keyIndex)].load(std::memory_order_acquire))
    Prefetch(row->data(), row->size());
}

}  // namespace keyloft
