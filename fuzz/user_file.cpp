// An outside file offered as a user file: the import check answers without
// failing, and every whole record reads back as the cipher's arithmetic
// deciphers it, code by code, the same in one pass as one by one, with fields
// that can be written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "login/UserFileCopy.h"
#include "platform/Error.h"
#include "store/CodePage.h"
#include "store/database.h"
#include "tests/store/SlowCipher.h"
#include "tests/support/StoreReads.h"
#include "tests/support/TempFolder.h"

namespace {

bool Writable(const keyloft::Fields& fields) {
  try {
    for (const std::string& text : fields) keyloft::ToCp1252(text);
    return true;
  } catch (const keyloft::Error&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static keyloft::test::TempFolder folder;
  static keyloft::Database db(folder.path());
  const auto file = folder.path() / "offered.klf";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  keyloft::test::WriteBytes(file, bytes);

  keyloft::ExportedUserFileProblem(db, file);

  const auto count = static_cast<std::int32_t>(size / keyloft::kRecordSize);
  if (count == 0) return 0;
  const std::vector<keyloft::Record> records = keyloft::test::ReadRecords(db, file, 1, count);
  if (records.size() != static_cast<std::size_t>(count)) std::abort();
  for (std::int32_t r = 1; r <= count; ++r) {
    const keyloft::Record& record = records[static_cast<std::size_t>(r - 1)];
    const std::string stored = bytes.substr(static_cast<std::size_t>(r - 1) * keyloft::kRecordSize,
                                            static_cast<std::size_t>(keyloft::kRecordSize));
    if (record.fields != keyloft::test::SlowDecode(stored) || !Writable(record.fields)) std::abort();
    const keyloft::Record& alone = db.ReadRecord(file, r);
    if (alone.salt != record.salt || alone.fields != record.fields) std::abort();
  }
  return 0;
}
