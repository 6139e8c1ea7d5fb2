// An outside file offered as a user file: the import check answers without
// failing, and every whole record reads back, the same in one pass as one by
// one, with fields that are trimmed, fit their width and can be written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "login/UserFileCopy.h"
#include "platform/Error.h"
#include "store/CodePage.h"
#include "store/database.h"
#include "tests/support/TempFolder.h"

namespace {

bool Readable(const keyloft::Record& record) {
  for (int n = 1; n <= keyloft::kFieldCount; ++n) {
    const std::string& text = record.Field(n);
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
    try {
      if (keyloft::ToCp1252(text).size() > static_cast<std::size_t>(keyloft::FieldWidth(n))) return false;
    } catch (const keyloft::Error&) {
      return false;
    }
  }
  return true;
}

bool Same(const keyloft::Record& a, const keyloft::Record& b) { return a.salt == b.salt && a.fields == b.fields; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static keyloft::test::TempFolder folder;
  static keyloft::Database db(folder.path());
  const auto file = folder.path() / "offered.klf";
  keyloft::test::WriteBytes(file, std::string(reinterpret_cast<const char*>(data), size));

  keyloft::ExportedUserFileProblem(db, file);

  const auto count = static_cast<std::int32_t>(size / keyloft::kRecordSize);
  if (count == 0) return 0;
  const std::vector<keyloft::Record> records = db.ReadRecords(file, 1, count);
  if (records.size() != static_cast<std::size_t>(count)) std::abort();
  for (std::int32_t r = 1; r <= count; ++r) {
    const keyloft::Record& one = records[static_cast<std::size_t>(r - 1)];
    if (!Readable(one) || !Same(one, db.ReadRecord(file, r))) std::abort();
  }
  return 0;
}
