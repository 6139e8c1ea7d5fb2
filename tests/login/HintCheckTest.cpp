/*
 * Checks HintRevealsPassword on pairs of hint and password: finding the trimmed password in the
 * hint in any letter case, accented letters included, gives true, while a blank password or an
 * empty hint never does.
 */
#include "login/HintCheck.h"

#include <gtest/gtest.h>

namespace keyloft {
namespace {

TEST(HintRevealsPassword, FindsThePasswordInTheHintWhateverItsLetterCase) {
  const struct {
    const char* hint;
    const char* password;
    bool reveals;
  } cases[] = {
      {"my password is Correct Horse!", "correct horse", true},
      {"correct horse", "  correct horse  ", true},  // trimmed, as the login compares
      {"ÉCOLE Œuvre", "école œuvre", true},
      {"the horse", "correct horse", false},
      {"hors", "horse", false},
      {"", "pw", false},
      {"anything at all", "   ", false},  // a blank password is no password
  };
  for (const auto& c : cases)
    EXPECT_EQ(HintRevealsPassword(c.hint, c.password), c.reveals) << c.hint << " / " << c.password;
}

}  // namespace
}  // namespace keyloft
