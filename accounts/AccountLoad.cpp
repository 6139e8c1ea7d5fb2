/*
 * Reads every account record of the shown user file into the account list in one pass. Inside
 * IfStillShown it sizes the file and limits the read to complete records. It reads records 2 to
 * last through ReadRecords and opens each under the user's seal. A record that fails to open
 * becomes a placeholder row, and its number is kept for a message. The list is filled only after
 * the whole read succeeded and the file still holds the user. Messages then report the unopened
 * records and a trailing partial record.
 */
#include "accounts/AccountLoad.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/cipher/RecordCodec.h"

namespace keyloft {
namespace {

// The row of an account record that does not open under the user's seal.
AccountRow UnopenedRow(std::int32_t r) {
  // The placeholder keeps only a title naming its record number, so the row can still be seen and
  // deleted.
  const std::string title = "<Damaged account: record " + std::to_string(r) + ">";
  return AccountRow(RecordTexts({title, "", "", "", "", ""}));
}

std::string UnopenedRecordsMessage(const std::vector<std::int32_t>& records) {
  std::string numbers;
  // Records {3, 7} give "3, 7".
  for (const std::int32_t r : records) numbers += (numbers.empty() ? "" : ", ") + std::to_string(r);
  const bool one = records.size() == 1;
  return (one ? "Record " : "Records ") + numbers +
         " of the user file cannot be opened: " + (one ? "it was" : "they were") +
         " changed or damaged, or taken from another user's file. Each is listed as \"<Damaged account>\"; every "
         "other account is as it was. Delete it, or put back a copy of the user file from before.";
}

}  // namespace

std::int32_t RoundedRecordCount(std::int64_t bytes) {
  const std::int64_t whole = bytes / kRecordSize;
  const std::int64_t rest = bytes % kRecordSize;
  // A half rounds to the even neighbour. With 3800-byte records, 5700 bytes (1 whole, rest 1900)
  // round up to 2, and 9500 bytes (2 whole, rest 1900) stay 2.
  const bool up = 2 * rest > kRecordSize || (2 * rest == kRecordSize && whole % 2 == 1);
  return static_cast<std::int32_t>(up ? whole + 1 : whole);
}

bool LoadAccounts(Database& db, ShownUserFile& user, AccountList& list, Services& services) {
  std::vector<AccountRow> rows;
  std::vector<std::int32_t> unopened;
  std::int64_t bytes = 0;
  bool shown = false;
  try {
    WaitCursorScope wait(services.waitCursor);
    const auto& userFile = user.Path();
    shown = user.IfStillShown({}, [&](const os::InstallationLock&) {
      bytes = os::File(userFile, os::File::Access::Read).Size();
      const std::int32_t counted = RoundedRecordCount(bytes);
      // whole counts only complete records, and last is the smaller count, so a partial tail that
      // rounds up is never read.
      const auto whole = static_cast<std::int32_t>(bytes / kRecordSize);
      // Record 1 is the user's, so fewer than two complete records means no accounts and an empty
      // rows.
      if (whole < 2) return;
      const std::int32_t last = whole < counted ? whole : counted;
      // The store's texts become the rows as they are: nothing is copied on
      // the way. A sealed record that does not open keeps its row, so that
      // every later row still shows its own record, and it can be deleted.
      rows.reserve(static_cast<std::size_t>(last - 1));
      const seal::AccountSeal& seal = user.Seal();
      std::int32_t r = 2;
      // r assumes ReadRecords calls back once per record, in order, from record 2.
      db.ReadRecords(userFile, 2, last, [&](std::string_view, RecordTexts&& texts) {
        try {
          rows.emplace_back(seal.Opened(std::move(texts), r));
        } catch (const Error&) {
          rows.push_back(UnopenedRow(r));
          unopened.push_back(r);
        }
        ++r;
      });
    });
  } catch (const std::exception& e) {
    services.messages.ShowFailure("The accounts could not be read: ", e);
    return false;
  }
  if (!shown) {
    user.SayChangedElsewhere(services.messages, "Keyloft");
    return false;
  }
  // Appending to the empty list selects row 1 and enables the commands when at least one row came.
  list.Append(std::move(rows));
  if (!unopened.empty()) services.messages.ShowError(kErrInvalidFileFormat, UnopenedRecordsMessage(unopened));
  // True only when the rounding counted the partial tail. With 3 records and a 2000-byte rest the
  // count is 4 and the message shows; a 1000-byte rest is dropped silently.
  if (RoundedRecordCount(bytes) > bytes / kRecordSize) {
    services.messages.ShowError(
        kErrPastEndOfFile, "The user file \"" + os::PathText(user.Path()) + "\" ends in an incomplete record of " +
                               std::to_string(bytes % kRecordSize) + " bytes, which cannot be read and is not listed.");
  }
  return true;
}

}  // namespace keyloft
