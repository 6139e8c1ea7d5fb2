#include "store/RecordTexts.h"

#include "store/CodePage.h"

namespace keyloft {

RecordTexts::RecordTexts(const std::array<std::string_view, kFieldCount>& fields) {
  std::size_t size = 0;
  for (const auto field : fields) size += field.size();
  text_.reserve(size);
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    text_ += fields[f];
    ends_[f] = static_cast<std::uint32_t>(text_.size());
  }
}

RecordTexts RecordTexts::FromStored(const PlainFields& fields) {
  RecordTexts texts;
  // Exact for the usual text of codes below 128, which UTF-8 keeps as they are.
  std::size_t size = 0;
  for (const auto field : fields) size += field.size();
  texts.text_.reserve(size);
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    AppendFromCp1252(texts.text_, fields[f]);
    texts.ends_[f] = static_cast<std::uint32_t>(texts.text_.size());
  }
  return texts;
}

std::string_view RecordTexts::Field(int n) const {
  const auto f = static_cast<std::size_t>(n - 1);
  const std::uint32_t begin = f == 0 ? 0 : ends_[f - 1];
  return std::string_view(text_).substr(begin, ends_[f] - begin);
}

Fields RecordTexts::ToFields() const {
  Fields fields;
  for (std::size_t f = 0; f < kFieldCount; ++f) fields[f] = std::string(Field(static_cast<int>(f) + 1));
  return fields;
}

void RecordTexts::Wipe() {
  // Written through a volatile pointer, so that the compiler keeps the
  // stores although nothing reads them.
  volatile char* at = text_.data();
  for (std::size_t i = 0; i < text_.size(); ++i) at[i] = '\0';
}

}  // namespace keyloft
