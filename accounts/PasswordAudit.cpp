/*
 * Checks each account's password for being empty, weak, shared with another given row or equal to
 * the login password, and turns the findings into text for users. AuditPasswords first indexes the
 * rows of every non-empty password, then walks the rows once, adding reasons in a fixed order:
 * weak, reused, login password. ReasonText and FindingText need the same accounts span the
 * findings came from, because the row numbers in them index back into it.
 */
#include "accounts/PasswordAudit.h"

#include <cmath>
#include <map>

namespace keyloft {

std::vector<PasswordFinding> AuditPasswords(std::span<const AccountRow> accounts,
                                            const LoginPasswordTest& isLoginPassword) {
  // The rows of each non-empty password.
  std::map<std::string_view, std::vector<int>> rowsOf;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const std::string_view password = accounts[i][Column::Password];
    if (!password.empty()) rowsOf[password].push_back(static_cast<int>(i + 1));
  }
  std::vector<PasswordFinding> findings;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const int row = static_cast<int>(i + 1);
    const std::string_view password = accounts[i][Column::Password];
    std::vector<PasswordReason> reasons;
    if (password.empty()) {
      reasons.push_back({PasswordProblem::Empty, {}, {}});
    } else {
      if (const PasswordStrength strength = MeasureStrength(password); IsWeak(strength.band))
        reasons.push_back({PasswordProblem::Weak, strength, {}});
      std::vector<int> others;
      // at() cannot throw here, since every non-empty password went into the map in the first
      // pass. E.g. rows 2, 5 and 7 sharing a password give row 5 the sameAs list {2, 7}.
      for (const int r : rowsOf.at(password))
        if (r != row) others.push_back(r);
      if (!others.empty()) reasons.push_back({PasswordProblem::Reused, {}, std::move(others)});
      if (isLoginPassword(password)) reasons.push_back({PasswordProblem::LoginPassword, {}, {}});
    }
    if (!reasons.empty()) findings.push_back({row, std::move(reasons)});
  }
  return findings;
}

std::string ReasonText(const PasswordReason& reason, std::span<const AccountRow> accounts) {
  switch (reason.problem) {
    case PasswordProblem::Empty: return "No password";
    case PasswordProblem::Weak:
      return "Weak password (rated " + BandName(reason.strength.band) + ", " +
             std::to_string(static_cast<long>(std::floor(reason.strength.bits))) + " bits)";
    case PasswordProblem::Reused: {
      std::string text = "Same password as ";
      for (std::size_t i = 0; i < reason.sameAs.size(); ++i) {
        if (i > 0) text += ", ";
        text += '"';
        // sameAs holds rows counted from 1, so 1 is taken off to index the span.
        text += accounts[static_cast<std::size_t>(reason.sameAs[i] - 1)][Column::Title];
        text += '"';
      }
      return text;
    }
    case PasswordProblem::LoginPassword: return "Same as your login password";
  }
  return "";
}

std::string FindingText(const PasswordFinding& finding, std::span<const AccountRow> accounts) {
  std::string text;
  for (const PasswordReason& reason : finding.reasons) {
    if (!text.empty()) text += "; ";
    text += ReasonText(reason, accounts);
  }
  return text;
}

}  // namespace keyloft
