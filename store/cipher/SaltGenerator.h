#pragma once

#include <random>
#include <string>

namespace keyloft {

// Makes record salts: 100 codes of the key alphabet, each equally likely. The
// generator is seeded once, from the operating system's entropy.
class SaltGenerator {
 public:
  SaltGenerator();
  std::string Next();

 private:
  std::mt19937_64 engine_;
};

}  // namespace keyloft
