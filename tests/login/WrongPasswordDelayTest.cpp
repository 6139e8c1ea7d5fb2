#include "login/WrongPasswordDelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace keyloft {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The pause before each try, after the tries before it were all wrong: three
// free tries, then doubling from 1 s up to 30 s, where it stays.
TEST(WrongPasswordDelay, PausesGrowAfterThreeWrongTriesUpToThirtySeconds) {
  const std::vector<milliseconds> expected = {seconds{0}, seconds{0},  seconds{0},  seconds{1},  seconds{2}, seconds{4},
                                              seconds{8}, seconds{16}, seconds{30}, seconds{30}, seconds{30}};
  WrongPasswordDelay delay;
  for (std::size_t tryNumber = 0; tryNumber < expected.size(); ++tryNumber) {
    EXPECT_EQ(delay.PauseBefore("alice"), expected[tryNumber]) << "try " << tryNumber + 1;
    delay.Wrong("alice");
  }
  for (int more = 0; more < 100; ++more) delay.Wrong("alice");
  EXPECT_EQ(delay.PauseBefore("alice"), seconds{30});
}

// Each key counts its own tries, and the right password starts its count
// anew, for that key alone.
TEST(WrongPasswordDelay, KeysCountApartAndTheRightPasswordResetsOne) {
  WrongPasswordDelay delay;
  for (int i = 0; i < 5; ++i) delay.Wrong("alice");
  for (int i = 0; i < 3; ++i) delay.Wrong("bob");
  EXPECT_EQ(delay.PauseBefore("alice"), seconds{4});
  EXPECT_EQ(delay.PauseBefore("bob"), seconds{1});
  EXPECT_EQ(delay.PauseBefore("Alice"), seconds{0});
  EXPECT_EQ(delay.PauseBefore(""), seconds{0});

  delay.Right("alice");
  EXPECT_EQ(delay.PauseBefore("alice"), seconds{0});
  EXPECT_EQ(delay.PauseBefore("bob"), seconds{1});
  for (int i = 0; i < 3; ++i) delay.Wrong("alice");
  EXPECT_EQ(delay.PauseBefore("alice"), seconds{1});
}

}  // namespace
}  // namespace keyloft
