#include "store/seal/Gcrypt.h"

#include <gcrypt.h>

#include <string>

#include "platform/Error.h"

namespace keyloft::seal {
namespace {

// Argon2 came with libgcrypt 1.10.
constexpr char kLowestVersion[] = "1.10.0";
// Secure memory for a few keys at a time; a key derivation's working memory
// is ordinary memory that the library wipes.
constexpr int kSecureMemoryBytes = 32 * 1024;

}  // namespace

void UseGcrypt() {
  if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return;
  if (!gcry_check_version(kLowestVersion))
    throw Error(kErrInternal, std::string("Keyloft needs libgcrypt ") + kLowestVersion + " or later; this system has " +
                                  gcry_check_version(nullptr) + ".");
  gcry_control(GCRYCTL_SUSPEND_SECMEM_WARN);
  gcry_control(GCRYCTL_INIT_SECMEM, kSecureMemoryBytes, 0);
  gcry_control(GCRYCTL_RESUME_SECMEM_WARN);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
}

}  // namespace keyloft::seal
