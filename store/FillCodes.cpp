#include "store/FillCodes.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "store/CipherDeclare.h"
#include "store/DeclareETC.h"
#include "store/Encryption.h"
#include "store/KeyTables.h"
#include "store/Prefetch.h"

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

// The rows made so far, for the active tables of one generation. A row,
// once made, stays where it is until the tables change, so a row that is
// found can be used without the lock; only making one takes it.
struct Rows {
  std::mutex making;
  std::atomic<std::uint64_t> generation = 0;
  std::array<std::atomic<const Row*>, kKeyCount> byKey{};
  std::array<std::unique_ptr<Row>, kKeyCount> owned;
};

Rows& Made() {
  static Rows rows;
  return rows;
}

// Enciphers an empty text, which the cipher fills up with spaces, in every
// wide field; the salt is not read for them.
std::unique_ptr<Row> MakeRow(std::int16_t keyIndex) {
  SelectNotesKey(keyIndex);
  SelectFieldKey(keyIndex);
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
  Rows& rows = Made();
  const auto k = static_cast<std::size_t>(keyIndex);
  const Row* row = rows.byKey[k].load(std::memory_order_acquire);
  if (!row || rows.generation.load(std::memory_order_acquire) != ActiveKeyTablesGeneration()) {
    const std::lock_guard lock(rows.making);
    if (rows.generation.load(std::memory_order_relaxed) != ActiveKeyTablesGeneration()) {
      for (std::size_t i = 0; i < rows.owned.size(); ++i) {
        rows.byKey[i].store(nullptr, std::memory_order_relaxed);
        rows.owned[i].reset();
      }
      rows.generation.store(ActiveKeyTablesGeneration(), std::memory_order_release);
    }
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
  Rows& rows = Made();
  const Row* row = rows.byKey[static_cast<std::size_t>(keyIndex)].load(std::memory_order_acquire);
  if (row && rows.generation.load(std::memory_order_acquire) == ActiveKeyTablesGeneration())
    Prefetch(row->data(), row->size());
}

}  // namespace keyloft
