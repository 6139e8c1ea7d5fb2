/*
 * Owns one block of libgcrypt secure memory, zeroed on allocation. A move hands the block over and
 * leaves the source empty. Wipe, the destructor and move assignment give the block back.
 */
#include "store/seal/SecretBytes.h"

#include <gcrypt.h>

#include <new>
#include <utility>

#include "store/seal/Gcrypt.h"

namespace keyloft::seal {

SecretBytes::SecretBytes(std::size_t size) : data_(nullptr), size_(size) {
  // Secure memory exists only after libgcrypt is set up, so this comes before the allocation.
  UseGcrypt();
  data_ = static_cast<std::uint8_t*>(gcry_calloc_secure(size, 1));
  if (!data_) throw std::bad_alloc();
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    Wipe();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SecretBytes::~SecretBytes() { Wipe(); }

void SecretBytes::Wipe() {
  if (!data_) return;
  // gcry_free wipes secure memory before it gives it back.
  gcry_free(data_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace keyloft::seal
