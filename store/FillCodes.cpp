#include "store/FillCodes.h"

#include <array>
#include <memory>

#include "store/CipherDeclare.h"
#include "store/DeclareETC.h"
#include "store/Encryption.h"
#include "store/KeyTables.h"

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

// The rows made so far, for the active tables of one generation.
struct Rows {
  std::uint64_t generation = 0;
  std::array<std::unique_ptr<Row>, kKeyCount> byKey;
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
  if (rows.generation != ActiveKeyTablesGeneration()) {
    for (auto& row : rows.byKey) row.reset();
    rows.generation = ActiveKeyTablesGeneration();
  }
  auto& row = rows.byKey[static_cast<std::size_t>(keyIndex)];
  if (!row) row = MakeRow(keyIndex);
  std::array<const std::uint8_t*, kFieldCount> fields{};
  for (std::size_t f = 0; f < kFieldCount; ++f)
    if (!AddsSaltCodes(kFieldParameters[f].width)) fields[f] = row->data() + kRowOffsets[f];
  return fields;
}

}  // namespace keyloft
