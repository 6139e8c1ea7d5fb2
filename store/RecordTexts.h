#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/cipher/RecordCodec.h"

namespace keyloft {

// The six texts of a record in the program's own strings (UTF-8); field n at
// index n - 1. User record: 1 hint, 2 user name, 3 password, 4 to 6 empty.
// Account record: 1 title, 2 user name, 3 password, 4 website, 5 e-mail, 6 notes.
using Fields = std::array<std::string, kFieldCount>;

// The same six texts held one after the other in one string: a list of
// thousands of records keeps one string per record, not six.
class RecordTexts {
 public:
  RecordTexts() = default;
  explicit RecordTexts(const std::array<std::string_view, kFieldCount>& fields);
  // The deciphered Windows-1252 fields of a record, converted to UTF-8.
  static RecordTexts FromStored(const PlainFields& fields);

  // Field n, from 1 to 6.
  std::string_view Field(int n) const;
  Fields ToFields() const;

  bool operator==(const RecordTexts&) const = default;

  // Overwrites the texts with zeros where they lie, before their memory goes
  // back: the texts of unlocked accounts do not outlive a lock.
  void Wipe();

 private:
  std::string text_;
  std::array<std::uint32_t, kFieldCount> ends_{};  // where each field ends in text_
};

}  // namespace keyloft
