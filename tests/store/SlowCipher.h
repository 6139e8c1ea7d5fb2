#pragma once

// A slow cipher written from the arithmetic alone, independently of the
// store's own code: every code of every field enciphered or deciphered one by
// one, with explicit offsets. Tests check the store against it.
#include <array>
#include <span>
#include <string>

#include "store/CodePage.h"
#include "store/cipher/KeyTables.h"
#include "store/database.h"

namespace keyloft::test {

// Where each field lies and where its key codes come from; keyStart is the
// 1-based field key position, 0 for the notes key.
struct Layout {
  int number, offset, width, keyStart;
};
constexpr Layout kLayout[6] = {{1, 100, 100, 1},   {2, 200, 100, 100}, {3, 300, 100, 200},
                               {4, 600, 200, 300}, {5, 400, 200, 500}, {6, 800, 3000, 0}};

inline int KeyIndexOf(const std::string& record) {
  int sum = 0;
  for (int i = 0; i < 6; ++i) sum += static_cast<unsigned char>(record[static_cast<std::size_t>(i)]);
  while (sum > 999) sum -= 999;
  return sum;
}

// The cipher of one record's key under the active tables, code by code.
class SlowCipher {
 public:
  explicit SlowCipher(const std::string& record)
      : salt_(record.substr(0, 100)),
        notes_(ActiveKeyTables().NotesKey(KeyIndexOf(record))),
        field_(ActiveKeyTables().FieldKey(KeyIndexOf(record))) {}

  // The sum K + A + n of code i (from 1) of a field.
  int Sum(const Layout& l, int i) const {
    const int k = l.keyStart == 0 ? notes_[static_cast<std::size_t>(i - 1)]
                                  : field_[static_cast<std::size_t>(l.keyStart + i - 2)];
    const int a = l.width <= 100 ? static_cast<unsigned char>(salt_[static_cast<std::size_t>(i - 1)]) : i;
    return k + a + l.number;
  }

  // The text filled up with spaces to the field's width, enciphered.
  std::string Encipher(std::string text, const Layout& l) const {
    text.resize(static_cast<std::size_t>(l.width), ' ');
    for (int i = 1; i <= l.width; ++i) {
      int v = static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)]) + Sum(l, i);
      while (v > 255) v -= 255;
      text[static_cast<std::size_t>(i - 1)] = static_cast<char>(v);
    }
    return text;
  }

  std::string Decipher(const std::string& cipher, const Layout& l) const {
    std::string plain;
    for (int i = 1; i <= l.width; ++i) {
      int v = static_cast<unsigned char>(cipher[static_cast<std::size_t>(i - 1)]) - Sum(l, i);
      while (v < 0) v += 255;
      plain += static_cast<char>(v);
    }
    return plain;
  }

 private:
  std::string salt_;
  std::span<const std::uint8_t, kNotesKeyLength> notes_;
  std::span<const std::uint8_t, kFieldKeyLength> field_;
};

inline std::string Trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? "" : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

inline Fields SlowDecode(const std::string& record) {
  const SlowCipher cipher(record);
  Fields fields;
  for (std::size_t f = 0; f < 6; ++f) {
    const Layout& l = kLayout[f];
    const std::string codes = record.substr(static_cast<std::size_t>(l.offset), static_cast<std::size_t>(l.width));
    AppendFromCp1252(fields[f], Trimmed(cipher.Decipher(codes, l)));
  }
  return fields;
}

// A record under `salt` with the six texts enciphered.
inline std::string Enciphered(const std::string& salt, const std::array<std::string, 6>& texts) {
  std::string record = salt + std::string(3700, '\0');
  const SlowCipher cipher(record);
  for (std::size_t f = 0; f < 6; ++f)
    record.replace(static_cast<std::size_t>(kLayout[f].offset), static_cast<std::size_t>(kLayout[f].width),
                   cipher.Encipher(texts[f], kLayout[f]));
  return record;
}

inline std::string SaltWithKeyIndex(int index) {
  std::string salt(100, 'Q');
  for (int i = 0; i < 6; ++i)
    salt[static_cast<std::size_t>(i)] = static_cast<char>(index / 6 + (i < index % 6 ? 1 : 0));
  return salt;
}

}  // namespace keyloft::test
