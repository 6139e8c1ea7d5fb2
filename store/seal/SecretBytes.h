#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace keyloft::seal {

// A fixed number of secret bytes (a key) in libgcrypt's secure memory, which
// is never swapped out; the bytes are wiped when the object goes or is
// emptied.
class SecretBytes {
 public:
  explicit SecretBytes(std::size_t size);
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  ~SecretBytes();

  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // Wipes the bytes and gives the memory back: the object holds nothing.
  void Wipe();

 private:
  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace keyloft::seal
