#include "accounts/AccountLoad.h"

#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/RecordCodec.h"

namespace keyloft {

std::int32_t RoundedRecordCount(std::int64_t bytes) {
  const std::int64_t whole = bytes / kRecordSize;
  const std::int64_t rest = bytes % kRecordSize;
  const bool up = 2 * rest > kRecordSize || (2 * rest == kRecordSize && whole % 2 == 1);
  return static_cast<std::int32_t>(up ? whole + 1 : whole);
}

bool LoadAccounts(Database& db, const std::filesystem::path& userFile, AccountList& list, Services& services) {
  WaitCursorScope wait(services.waitCursor);
  try {
    const std::int64_t bytes = os::File(userFile, os::File::Access::Read).Size();
    const std::int32_t counted = RoundedRecordCount(bytes);
    const auto whole = static_cast<std::int32_t>(bytes / kRecordSize);
    if (whole >= 2) {
      std::vector<Record> records = db.ReadRecords(userFile, 2, whole < counted ? whole : counted);
      std::vector<AccountRow> rows;
      rows.reserve(records.size());
      for (Record& record : records) rows.push_back(RowFromRecord(std::move(record.fields)));
      list.Append(std::move(rows));
    }
    if (counted > whole) {
      services.messages.ShowError(kErrPastEndOfFile, "The user file \"" + userFile.string() +
                                                         "\" ends in an incomplete record of " +
                                                         std::to_string(bytes % kRecordSize) +
                                                         " bytes, which cannot be read and is not listed.");
    }
  } catch (const Error& e) {
    services.messages.ShowError(e.number(), "The accounts could not be read: " + std::string(e.what()));
    return false;
  }
  if (list.Count() > 0) {
    list.SetRowCommandsEnabled(true);
    list.SetSelectedRow(1);
  }
  return true;
}

}  // namespace keyloft
