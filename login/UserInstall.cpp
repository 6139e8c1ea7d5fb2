/*
 * Checks an exported user file and installs it as the next-numbered user, turning any problem
 * found into the message the user is shown.
 */
#include "login/UserInstall.h"

#include "login/UserFileCopy.h"
#include "login/UserFolder.h"
#include "login/UserTable.h"
#include "platform/OsFile.h"
#include "store/database.h"

namespace keyloft {

std::optional<std::string> ExportedUserFileRefusal(Database& db, const std::filesystem::path& file) {
  const auto problem = ExportedUserFileProblem(db, file);
  if (!problem) return std::nullopt;
  return "\"" + os::PathText(file) + "\" cannot be imported: " + *problem;
}

Installation InstallAsNextUser(const os::InstallationLock&, Database& db, const std::filesystem::path& file) {
  if (auto refusal = ExportedUserFileRefusal(db, file)) return {-1, std::move(*refusal)};
  const std::int32_t n = CountUserFiles(db);
  // The count is the next free number: with users 0 to 4 present, n is 5 and the copy goes to user
  // file 5.
  if (n >= kMaxUsers) return {-1, UserLimitMessage("import")};
  CopyToNewFile(file, db.UserFile(n));
  return {n, {}};
}

}  // namespace keyloft
