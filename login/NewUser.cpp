/*
 * Checks the new-user dialog's texts and derives a new seal from the trimmed password. It then
 * writes the sealed user record as the next user file under the installation lock, and ListNewUser
 * adds the user to the list and the table.
 */
#include "login/NewUser.h"

#include <chrono>
#include <optional>

#include "login/HintCheck.h"
#include "login/Login.h"
#include "login/UserFolder.h"
#include "platform/InstallationLock.h"
#include "platform/OsFile.h"
#include "store/StorableFields.h"
#include "store/database.h"
#include "store/seal/UserSeal.h"

namespace keyloft {

bool CreateUser(LoginContext& context, const std::string& userName, const std::string& password,
                const std::string& confirmation, const std::string& hint) {
  auto& messages = context.services.messages;
  // The checks run in this order and stop at the first message: blank fields, confirmation,
  // storable characters, then the hint.
  if (TrimSpaces(password).empty() || TrimSpaces(userName).empty()) {
    messages.Show(kBlankFieldMessage, "Keyloft");
    return false;
  }
  if (TrimSpaces(confirmation) != TrimSpaces(password)) {
    messages.Show(std::string("Please make sure the password is typed in correctly.") + kNewLine +
                      "The password and the confirmation do not match!",
                  "New User");
    return false;
  }
  if (const auto problem = UnstorableField({{"User Name", userName}, {"Password", password}, {"Hint", hint}})) {
    messages.Show(*problem, "New User");
    return false;
  }
  if (HintRevealsPassword(hint, password)) {
    messages.Show(kHintRevealsPasswordMessage, "New User");
    return false;
  }

  WaitCursorScope wait(context.services.waitCursor);
  std::int32_t n = 0;
  UserIdentity created;
  try {
    // The key derivation comes first: the lock is not held while it runs.
    std::optional<seal::OpenSeal> open;
    // The derivation's cost is spent even when the user limit then refuses the new user.
    context.services.background.Run(std::chrono::milliseconds(0),
                                    [&] { open = seal::NewSeal(TrimSpaces(password), context.sealCost); });
    const os::InstallationLock lock(context.db.DbFolder());
    // Counting under the lock makes n the first free number: with files 0 to 2 present, n is 3 and
    // user file 3 is written.
    n = CountUserFiles(context.db);
    if (n < kMaxUsers) {
      context.db.WriteRecord(lock, seal::SealedUserRecord(hint, userName, open->header), context.db.UserFile(n), 0);
      created = UserIdentity::Read(context.db.UserFile(n));
    }
  } catch (const std::exception& e) {
    messages.ShowFailure("The user could not be created: ", e, "New User");
    return false;
  }
  // This check sits outside the try, so the limit message is shown after the lock is released;
  // with n at the limit nothing was written.
  if (n >= kMaxUsers) {
    messages.Show(UserLimitMessage("create"), "New User");
    return false;
  }
  ListNewUser(context, n, std::string(TrimSpaces(userName)), {std::string(TrimSpaces(hint)), {}, std::move(created)});
  return true;
}

}  // namespace keyloft
