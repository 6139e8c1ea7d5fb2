#include "store/cipher/FillCodes.h"

#include <array>
#include <memory>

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
// often each key was asked for.
struct Rows {
  std::uint64_t generation = 0;
  std::array<std::unique_ptr<Row>, kKeyCount> byKey;
  std::array<std::uint8_t, kKeyCount> asked{};  // counted up to kAsksWithoutFill
};

// The rows, emptied first when the active tables have changed since they
// were made.
Rows& CurrentRows() {
  static Rows rows;
  if (rows.generation != ActiveKeyTablesGeneration()) {
    for (auto& row : rows.byKey) row.reset();
    rows.asked.fill(0);
    rows.generation = ActiveKeyTablesGeneration();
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
  std::unique_ptr<Row>& row = rows.byKey[k];
  if (!row) {
    if (rows.asked[k] < kAsksWithoutFill) {
      ++rows.asked[k];
      return {};
    }
    row = MakeRow(keyIndex);
  }
  std::array<const std::uint8_t*, kFieldCount> fields{};
  for (std::size_t f = 0; f < kFieldCount; ++f)
    if (!AddsSaltCodes(kFieldParameters[f].width)) fields[f] = row->data() + kRowOffsets[f];
  return fields;
}

void PrefetchEncipheredFill(std::int16_t keyIndex) {
  if (const Row* row = CurrentRows().byKey[static_cast<std::size_t>(keyIndex)].get())
    Prefetch(row->data(), row->size());
}

}  // namespace keyloft
