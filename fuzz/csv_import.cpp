// A CSV import of any bytes: the reader, the detection of the format and the
// plan. Any input is read or refused with kErrInvalidFileFormat; every
// account planned is one the account dialogs could save, and the export of
// the planned accounts reads back as the same accounts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "accounts/csv/CsvExport.h"
#include "accounts/csv/ImportPlan.h"
#include "platform/Error.h"
#include "store/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keyloft;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  csv::ImportPlan plan;
  try {
    plan = csv::PlanImport(input, std::nullopt, {}, {});
  } catch (const Error& e) {
    if (e.number() != kErrInvalidFileFormat) std::abort();
    return 0;
  }
  std::vector<AccountRow> accounts;
  for (const csv::PlannedAccount& a : plan.accounts) {
    if (a.row[Column::Title].empty() || a.row != Trimmed(a.row)) std::abort();
    for (std::size_t c = 0; c < kColumnCount; ++c)
      if (ToCp1252(a.row[static_cast<Column>(c)]).size() > static_cast<std::size_t>(kMaxLength[c])) std::abort();
    accounts.push_back(a.row);
  }
  const csv::ImportPlan again = csv::PlanImport(csv::CsvExportText(accounts), csv::CsvFormat::Generic, {}, {});
  if (!again.refused.empty() || again.accounts.size() != accounts.size()) std::abort();
  for (std::size_t i = 0; i < accounts.size(); ++i)
    if (again.accounts[i].row != accounts[i]) std::abort();
  return 0;
}
