/*
 * Plans a CSV import and carries it out. PlanImport reads the rows and maps the header with
 * MapColumns. Each later row then becomes either a RefusedRow holding its line and reason, or a
 * PlannedAccount that has been trimmed, checked by Unstorable and sealed into stored fields. Each
 * account is marked as a duplicate when the existing list or an earlier row already has its key.
 * The plan is only data: AppendPlanned, called later with the user's choices, writes the fields
 * that ToAppend selects in one append, under the lock that IfStillShown passes.
 */
#include "accounts/csv/ImportPlan.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "accounts/csv/CsvReader.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/CodePage.h"

namespace keyloft::csv {
namespace {

// Larger files are no account list: they are refused before they fill the memory.
constexpr std::int64_t kMaxFileBytes = std::int64_t{64} << 20;

using AccountKey = std::tuple<std::string, std::string, std::string>;

// Duplicates are judged only by title, user name and website, compared exactly; passwords, e-mail
// and notes do not count.
AccountKey KeyOf(const AccountRow& row) {
  return {std::string(row[Column::Title]), std::string(row[Column::UserName]), std::string(row[Column::Website])};
}

// The notes box keeps its line breaks as CR LF.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR LF, a lone LF and a lone CR each become one CR LF, so "a\nb\r\nc\rd" gives
    // "a\r\nb\r\nc\r\nd".
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Why the trimmed texts cannot be an account, or nothing.
std::optional<std::string> Unstorable(const AccountRow& row) {
  if (row[Column::Title].empty()) return "its account title is empty.";
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    const auto column = static_cast<Column>(c);
    const std::string_view text = row[column];
    const std::string field = "the " + std::string(kGenericHeaders[c]);
    if (column != Column::Notes && text.find_first_of("\r\n") != std::string_view::npos)
      return field + " holds a line break, which only the notes may hold.";
    std::string stored;
    try {
      // Length is counted in Windows-1252 bytes, as they are stored, and not in UTF-8 bytes; a
      // text with no Windows-1252 form is refused with the converter's message.
      stored = ToCp1252(text);
    } catch (const Error& e) {
      return field + " cannot be saved: " + e.what();
    }
    if (stored.size() > static_cast<std::size_t>(kMaxLength[c]))
      return field + " has " + std::to_string(stored.size()) + " characters; it holds at most " +
             std::to_string(kMaxLength[c]) + ".";
  }
  return std::nullopt;
}

}  // namespace

int ImportPlan::DuplicateCount() const {
  return static_cast<int>(std::count_if(accounts.begin(), accounts.end(), [](const auto& a) { return a.duplicate; }));
}

std::vector<const PlannedAccount*> ImportPlan::ToAppend(const ImportChoices& choices) const {
  std::vector<const PlannedAccount*> chosen;
  // When rows are refused and the user did not choose to skip them, nothing at all is chosen, so a
  // partial import happens only on the user's choice.
  if (!refused.empty() && !choices.skipRefused) return chosen;
  for (const PlannedAccount& a : accounts)
    if (!a.duplicate || choices.keepDuplicates) chosen.push_back(&a);
  return chosen;
}

ImportPlan PlanImport(std::string_view bytes, std::optional<CsvFormat> format, std::span<const AccountRow> existing,
                      const seal::AccountSeal& seal) {
  std::vector<CsvRow> rows = ReadCsv(bytes);
  // A file with no rows has no header either, so it is refused here before MapColumns runs.
  if (rows.empty()) throw Error(kErrInvalidFileFormat, "The CSV file is empty.");
  ImportPlan plan;
  plan.columns = MapColumns(rows.front().values, format);

  std::set<AccountKey> known;
  for (const AccountRow& row : existing) known.insert(KeyOf(row));
  // The first row is the header, so the data starts at the row after it.
  for (auto row = rows.begin() + 1; row != rows.end(); ++row) {
    // A line of blanks between rows is no row.
    if (std::all_of(row->values.begin(), row->values.end(), [](const std::string& v) { return v.empty(); })) continue;
    RowTexts texts = TextsOfRow(plan.columns, *row);
    if (!texts.refusal.empty()) {
      plan.refused.push_back({row->line, std::move(texts.refusal)});
      continue;
    }
    auto& notes = texts.texts[static_cast<std::size_t>(Column::Notes)];
    // Line breaks in the notes become CR LF before trimming and checks, so each break counts as
    // two stored characters, as the notes box counts them.
    notes = WithCrLf(notes);
    std::array<std::string_view, kColumnCount> cells;
    std::copy(texts.texts.begin(), texts.texts.end(), cells.begin());
    AccountRow account = Trimmed(AccountRow(cells));
    if (auto reason = Unstorable(account)) {
      plan.refused.push_back({row->line, std::move(*reason)});
      continue;
    }
    Fields stored;
    // Sealing can still refuse a single row; only that row is refused, not the whole file.
    try {
      stored = seal.Stored(RecordFromRow(account));
    } catch (const Error& e) {
      plan.refused.push_back({row->line, e.what()});
      continue;
    }
    // The insert fails when the key is already known, from the list or from an earlier row of this
    // file; so the first of several equal rows is marked only when the list already holds its key.
    const bool duplicate = !known.insert(KeyOf(account)).second;
    plan.accounts.push_back({row->line, std::move(account), std::move(stored), duplicate});
  }
  return plan;
}

std::string ReadImportFile(const std::filesystem::path& file) {
  const os::File source(os::ResolvedPath(file), os::File::Access::Read, os::Sharing::Owner, file);
  const std::int64_t size = source.Size();
  // The size is checked before any buffer is made, so a file over 64 MiB is refused without
  // allocating that much memory.
  if (size > kMaxFileBytes)
    throw Error(kErrInvalidFileFormat, "\"" + os::PathText(file) + "\" is too big to be a list of accounts.");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const std::size_t read = source.ReadAt(0, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  // The string is cut to the number of bytes ReadAt returned when that is fewer than Size
  // reported.
  bytes.resize(read);
  return bytes;
}

bool AppendPlanned(Database& db, ShownUserFile& user, std::int64_t records, const ImportPlan& plan,
                   const ImportChoices& choices) {
  // Refused rows without skipping are checked here too, as an Error; ToAppend alone would simply
  // choose nothing.
  if (!plan.refused.empty() && !choices.skipRefused)
    throw Error(kErrInvalidArgument, std::to_string(plan.refused.size()) +
                                         " rows of the CSV file give no account, so nothing was imported.");
  std::vector<Fields> stored;
  for (const PlannedAccount* a : plan.ToAppend(choices)) stored.push_back(a->stored);
  // With nothing chosen there is nothing to write, and the result is true without checking the
  // file.
  if (stored.empty()) return true;
  // The append runs inside the callback, with the lock it receives, and only while the file still
  // holds `records` records.
  return user.IfStillShown(records,
                           [&](const os::InstallationLock& lock) { db.AppendRecords(lock, user.Path(), stored); });
}

}  // namespace keyloft::csv
