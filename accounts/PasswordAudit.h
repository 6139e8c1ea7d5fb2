#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountRow.h"
#include "accounts/PasswordStrength.h"

namespace keyloft {

// What is wrong with an account's password.
enum class PasswordProblem {
  Empty,          // the account has no password
  Weak,           // its strength is poor or weak
  Reused,         // another account of the user has the same password
  LoginPassword,  // it is the user's login password
};

struct PasswordReason {
  PasswordProblem problem;
  PasswordStrength strength;  // Weak: how strong it is
  std::vector<int> sameAs;    // Reused: the other accounts' rows (from 1), in order
  bool operator==(const PasswordReason&) const = default;
};

// An account with at least one problem, and every problem it has.
struct PasswordFinding {
  int row;  // from 1, in the order of the accounts given
  std::vector<PasswordReason> reasons;
};

// Whether a password (trimmed) is the user's login password.
using LoginPasswordTest = std::function<bool(std::string_view password)>;

// The accounts whose passwords are empty, weak, shared with another of
// these accounts, or the login password, in row order. Passwords are
// compared as the rows hold them: trimmed, as saved. An empty password is
// only Empty: neither weak nor shared.
std::vector<PasswordFinding> AuditPasswords(std::span<const AccountRow> accounts,
                                            const LoginPasswordTest& isLoginPassword);

// One reason in a sentence for users, naming the other accounts of a
// shared password by their titles: "Weak password (rated Poor, 21 bits)".
std::string ReasonText(const PasswordReason& reason, std::span<const AccountRow> accounts);
// Every reason of a finding, in one line, separated by "; ".
std::string FindingText(const PasswordFinding& finding, std::span<const AccountRow> accounts);

}  // namespace keyloft
