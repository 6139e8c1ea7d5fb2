#pragma once

#include <string_view>

#include "store/seal/SecretBytes.h"

namespace keyloft::seal {

// A keyed digest of a sealed user's login password, so that the password
// check can tell an account whose password is the login password without
// the login password being kept anywhere. It is HMAC-SHA-256 of the password
// (trimmed of blanks, as the login takes it) under a key of its own derived
// from the data key: without the data key the digest gives no way to try
// passwords against it. Both lie in secure memory and are wiped when the
// object goes.
class LoginPasswordDigest {
 public:
  LoginPasswordDigest(const SecretBytes& dataKey, std::string_view loginPassword);

  // Whether `password`, trimmed of blanks, is the login password.
  bool Matches(std::string_view password) const;

 private:
  void Digest(std::string_view password, SecretBytes& out) const;

  SecretBytes key_;
  SecretBytes digest_;
};

}  // namespace keyloft::seal
