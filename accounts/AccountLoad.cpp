#include "accounts/AccountLoad.h"

#include <string>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/cipher/RecordCodec.h"

namespace keyloft {

std::int32_t RoundedRecordCount(std::int64_t bytes) {
  const std::int64_t whole = bytes / kRecordSize;
  const std::int64_t rest = bytes % kRecordSize;
  const bool up = 2 * rest > kRecordSize || (2 * rest == kRecordSize && whole % 2 == 1);
  return static_cast<std::int32_t>(up ? whole + 1 : whole);
}

AccountLoad::AccountLoad(Database& db, ShownUserFile& user)
    : user_(user), reader_([this, &db] {
        Read(db);
        helper_.Close();
      }) {}

AccountLoad::~AccountLoad() {
  if (reader_.joinable()) reader_.join();
}

void AccountLoad::Read(Database& db) {
  try {
    const auto& userFile = user_.Path();
    shown_ = user_.IfStillShown({}, [&] {
      bytes_ = os::File(userFile, os::File::Access::Read).Size();
      const std::int32_t counted = RoundedRecordCount(bytes_);
      const auto whole = static_cast<std::int32_t>(bytes_ / kRecordSize);
      if (whole < 2) return;
      const std::int32_t last = whole < counted ? whole : counted;
      // The store's texts become the rows as they are: nothing is copied on the way.
      rows_.reserve(static_cast<std::size_t>(last - 1));
      db.ReadRecords(
          userFile, 2, last, [&](std::string_view, RecordTexts&& texts) { rows_.emplace_back(std::move(texts)); },
          &helper_);
    });
  } catch (...) {
    failure_ = std::current_exception();
  }
}

bool AccountLoad::Finish(AccountList& list, Services& services) {
  {
    WaitCursorScope wait(services.waitCursor);
    helper_.Help();
    reader_.join();
  }
  try {
    if (failure_) std::rethrow_exception(failure_);
  } catch (const std::exception& e) {
    services.messages.ShowFailure("The accounts could not be read: ", e);
    return false;
  }
  if (!shown_) {
    user_.SayChangedElsewhere(services.messages, "Keyloft");
    return false;
  }
  list.Append(std::move(rows_));
  if (RoundedRecordCount(bytes_) > bytes_ / kRecordSize) {
    services.messages.ShowError(kErrPastEndOfFile, "The user file \"" + os::PathText(user_.Path()) +
                                                       "\" ends in an incomplete record of " +
                                                       std::to_string(bytes_ % kRecordSize) +
                                                       " bytes, which cannot be read and is not listed.");
  }
  if (list.Count() > 0) {
    list.SetRowCommandsEnabled(true);
    list.SetSelectedRow(1);
  }
  return true;
}

bool LoadAccounts(Database& db, ShownUserFile& user, AccountList& list, Services& services) {
  return AccountLoad(db, user).Finish(list, services);
}

}  // namespace keyloft
