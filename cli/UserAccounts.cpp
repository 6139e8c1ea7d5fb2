/*
 * Loads a logged-in user's accounts on construction and finds rows by title. When loading fails,
 * the reason has already been shown through the terminal services, and their Refused failure is
 * thrown.
 */
#include "cli/UserAccounts.h"

#include <string>
#include <vector>

#include "accounts/AccountLoad.h"
#include "store/FoldCase.h"

namespace keyloft::cli {

UserAccounts::UserAccounts(Installation& installation, ShownUserFile user) : user_(std::move(user)) {
  if (!LoadAccounts(installation.db(), user_, list_, installation.terminal().services())) {
    throw installation.terminal().Refused();
  }
}

int UserAccounts::FindRow(std::string_view title, std::optional<int> record) const {
  const std::string folded = FoldCase(title);
  std::vector<int> matches;
  // Rows count from 1 and record numbers are one higher, so --record 2 matches row 1.
  for (int r = 1; r <= list_.Count(); ++r) {
    // Both titles are compared after FoldCase; a given record narrows the matches to that one row
    // at most.
    if (FoldCase(list_.Row(r)[Column::Title]) == folded && (!record || *record == r + 1)) matches.push_back(r);
  }
  const std::string quoted = "\"" + std::string(title) + "\"";
  if (matches.empty()) {
    throw Failure(kExitNothingFound, kErrFileNotFound,
                  record ? "Record " + std::to_string(*record) + " holds no account titled " + quoted + "."
                         : "There is no account titled " + quoted + ".");
  }
  // Several matches make a usage failure that lists each one with its record, title, user name and
  // website, so the run can be repeated with --record.
  if (matches.size() > 1) {
    std::string listed;
    for (const int r : matches) {
      const AccountRow& row = list_.Row(r);
      listed += "\n  record " + std::to_string(r + 1) + ": " + std::string(row[Column::Title]) + ", user name \"" +
                std::string(row[Column::UserName]) + "\", website \"" + std::string(row[Column::Website]) + "\"";
    }
    throw UsageFailure(std::to_string(matches.size()) + " accounts are titled " + quoted +
                       "; choose one with --record N:" + listed);
  }
  return matches.front();
}

}  // namespace keyloft::cli
