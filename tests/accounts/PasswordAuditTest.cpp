/*
 * Checks how passwords are rated and how the audit reports them. MeasureStrength gives bits and a
 * band, and StrengthText shows the bits cut down to a whole number. AuditPasswords takes the
 * account rows and a test for the login password. It returns one finding per account that has a
 * problem, numbered from 1 in row order, each with reasons that name the other rows sharing the
 * password. FindingText and ReasonText turn these into the words shown, naming other accounts by
 * title.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/PasswordAudit.h"
#include "accounts/PasswordGenerator.h"
#include "accounts/PasswordStrength.h"
#include "login/PasswordCheck.h"
#include "store/seal/UserSeal.h"
#include "tests/support/CheapSeal.h"

namespace keyloft {
namespace {

constexpr char kLogin[] = "H7!vQ2#xN9@kP4$wZ6&t";
constexpr char kStrong[] = "q7#Vb!2mZ@x9Lp$4Wc&e";
// kShared is given to two accounts, so they report each other as reused.
constexpr char kShared[] = "vT9%kq2!Rz#4mW8@pL6$";

// Only title, user name and password are filled in; the other fields stay empty.
AccountRow Account(const std::string& title, const std::string& password) {
  return AccountRow{{title, "user", password, "", "", ""}};
}

// "row: problem[ other rows], ..." for each finding.
std::vector<std::string> Described(const std::vector<PasswordFinding>& findings) {
  std::vector<std::string> lines;
  for (const PasswordFinding& f : findings) {
    std::string line = std::to_string(f.row) + ":";
    for (const PasswordReason& reason : f.reasons) {
      // Indexed by the problem's integer value, so the names must follow the order of
      // PasswordProblem's values.
      static constexpr const char* kNames[] = {"Empty", "Weak", "Reused", "Login"};
      line += std::string(" ") + kNames[static_cast<int>(reason.problem)];
      for (const int other : reason.sameAs) line += " " + std::to_string(other);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(PasswordStrength, CommonAndShortPasswordsAreWeakAndLongRandomOnesAreNot) {
  for (const char* weak : {"", "1234", "password", "qwerty123", "iloveyou", "Summer2024!", "aaaaaaaaaaaaaaaa"})
    EXPECT_TRUE(IsWeak(MeasureStrength(weak).band)) << weak;
  const std::string generated = GeneratePassword(PasswordOptions{});
  for (const std::string& strong : {std::string(kStrong), generated})
    EXPECT_EQ(MeasureStrength(strong).band, StrengthBand::Excellent) << strong;
  EXPECT_EQ(MeasureStrength("").bits, 0);
  // 52.7 bits are shown as 52, cut down and not rounded.
  EXPECT_EQ(StrengthText({52.7, StrengthBand::Weak}), "Weak (52 bits): can be guessed with enough time");
}

// The same accounts for a classic user, whose record 1 holds the login
// password, and a sealed one, whose seal knows it only by its digest.
TEST(PasswordAudit, FindsEmptyWeakSharedAndLoginPasswordsWithEveryReason) {
  const std::vector<AccountRow> accounts = {
      Account("Bank", ""),        Account("Mail", "password"), Account("Shop", kStrong),
      Account("Forum", kShared),  Account("Twin", kShared),    Account("Work", kLogin),
      Account("Old PIN", "1234"), Account("New PIN", "1234"),  Account("Notes", ""),
  };
  // The two empty passwords (rows 1 and 9) are not reported as sharing a password. The two "1234"
  // rows are both weak and reused, with Weak listed before Reused. Shop, with kStrong, has no
  // finding.
  const std::vector<std::string> expected = {"1: Empty", "2: Weak",          "4: Reused 5",      "5: Reused 4",
                                             "6: Login", "7: Weak Reused 8", "8: Weak Reused 7", "9: Empty"};
  // The classic record holds the login password in plain form in its third field. The sealed
  // record keeps only the seal header.
  const Fields classic = {"hint", "alice", kLogin, "", "", ""};
  seal::OpenSeal open = seal::NewSeal(kLogin, test::kCheapSeal);
  const Fields sealedRecord = seal::SealedUserRecord("hint", "alice", open.header);
  // A default AccountSeal is paired with the classic record.
  const seal::AccountSeal classicSeal;
  const seal::AccountSeal sealed(std::move(open), kLogin);
  const struct {
    const char* what;
    const Fields& record;
    const seal::AccountSeal& seal;
  } users[] = {{"classic", classic, classicSeal}, {"sealed", sealedRecord, sealed}};
  for (const auto& u : users) {
    SCOPED_TRACE(u.what);
    // Both kinds of user go through the same audit, with IsLoginPassword deciding which record
    // form to check.
    const auto findings = AuditPasswords(
        accounts, [&](std::string_view password) { return IsLoginPassword(u.record, u.seal, password); });
    EXPECT_EQ(Described(findings), expected);
  }
}

TEST(PasswordAudit, TheTextNamesEveryReasonAndTheOtherAccountsByTitle) {
  const std::vector<AccountRow> accounts = {Account("Bank", kLogin), Account("Forum", kLogin), Account("Twin", kLogin),
                                            Account("Old", "")};
  // All three shared accounts also match the login password, so Bank's finding carries two
  // reasons.
  const auto findings = AuditPasswords(accounts, [](std::string_view password) { return password == kLogin; });
  ASSERT_EQ(findings.size(), 4u);
  // Reasons are joined by "; ", and the other accounts are quoted titles joined by ", ".
  EXPECT_EQ(FindingText(findings[0], accounts), "Same password as \"Forum\", \"Twin\"; Same as your login password");
  EXPECT_EQ(FindingText(findings[3], accounts), "No password");
  // 21.9 bits become 21 in the text, with the band's name shown beside them.
  EXPECT_EQ(ReasonText({PasswordProblem::Weak, {21.9, StrengthBand::Poor}, {}}, accounts),
            "Weak password (rated Poor, 21 bits)");
}

}  // namespace
}  // namespace keyloft
