#pragma once

#include "store/seal/KeyDerivation.h"

namespace keyloft::test {

// A seal cost that keeps tests fast: the smallest Argon2 memory for one lane.
inline constexpr seal::Argon2Cost kCheapSeal{1, 256, 1};

}  // namespace keyloft::test
