/*
 * Converts account fields between how a user file stores them and how they are shown. A classic
 * seal passes them through unchanged; a sealed one seals and opens them under its data key, bound
 * to the file identity in its header.
 */
#include "store/seal/AccountSeal.h"

#include <string>

#include "platform/Error.h"
#include "store/seal/SealedFields.h"

namespace keyloft::seal {

std::string UnopenedRecordMessage(std::int32_t r) {
  return "Record " + std::to_string(r) +
         " of the user file cannot be opened: it was changed or damaged, or it comes from another user's file.";
}

Fields AccountSeal::Stored(const Fields& plain) const {
  return open_ ? SealFields(plain, *key_, open_->header.file) : plain;
}

Fields AccountSeal::Opened(const Fields& stored, std::int32_t r) const {
  if (!open_) return stored;
  auto fields = OpenFields(stored, *key_, open_->header.file);
  // A record that does not open is an error naming record r, never an empty account.
  if (!fields) throw Error(kErrInvalidFileFormat, UnopenedRecordMessage(r));
  return std::move(*fields);
}

RecordTexts AccountSeal::Opened(RecordTexts&& stored, std::int32_t r) const {
  if (!open_) return std::move(stored);
  const Fields fields = Opened(stored.ToFields(), r);
  std::array<std::string_view, kFieldCount> views;
  for (std::size_t f = 0; f < kFieldCount; ++f) views[f] = fields[f];
  return RecordTexts(views);
}

}  // namespace keyloft::seal
