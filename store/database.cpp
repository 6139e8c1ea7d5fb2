#include "store/database.h"

#include <algorithm>
#include <memory>
#include <span>
#include <system_error>
#include <utility>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/CodePage.h"
#include "store/cipher/KeyTables.h"
#include "store/seal/UserSeal.h"

namespace keyloft {
namespace {

using std::filesystem::path;

constexpr std::int64_t kRecordBytes = kRecordSize;

std::span<std::uint8_t> AsBytes(char* bytes, std::size_t size) {
  return {reinterpret_cast<std::uint8_t*>(bytes), size};
}
std::span<std::uint8_t> AsBytes(std::vector<char>& buffer, std::size_t size) { return AsBytes(buffer.data(), size); }

std::string Quoted(const path& p) { return "\"" + os::PathText(p) + "\""; }

[[noreturn]] void BadRecordNumber(const path& p, std::int32_t r, std::int64_t count) {
  throw Error(kErrBadRecordNumber, "Record " + std::to_string(r) + " of " + Quoted(p) +
                                       " cannot be used: the file has " + std::to_string(count) + " whole records.");
}

std::array<char, kSaltLength> SaltOf(const char* bytes) {
  std::array<char, kSaltLength> salt;
  std::copy_n(bytes, kSaltLength, salt.begin());
  return salt;
}

bool Exists(const path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

// True for the names of user files: a user number in decimal digits, without
// sign, blank, leading zero or extension.
bool IsUserFileName(const std::string& name) {
  if (name.empty() || name.size() > 9) return false;
  if (name.size() > 1 && name[0] == '0') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Records are read and written this many at a time: few system calls, and
// a buffer small enough to stay in the processor's cache.
constexpr std::int32_t kChunkRecords = 32;

// A buffer for up to kChunkRecords of `records` records, left uninitialised:
// every byte that is used is read into it first.
std::unique_ptr<char[]> ChunkBuffer(std::int32_t records) {
  return std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(std::min(records, kChunkRecords)) *
                                                kRecordSize);
}

// A rewrite lets the disk begin on what it wrote in steps of this many bytes.
constexpr std::int64_t kWriteBackBytes = std::int64_t{1} << 20;

// Reads records first to first + n - 1 into `into`.
void ReadChunk(const os::File& file, const path& p, std::int32_t first, std::int32_t n, char* into) {
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(into), static_cast<std::size_t>(n) * kRecordSize);
  if (file.ReadAt((first - 1) * kRecordBytes, bytes) != bytes.size())
    throw Error(kErrPastEndOfFile, Quoted(p) + " became shorter while it was read.");
}

// Enciphers the fields, in Windows-1252, under a new salt into the record at
// `out`; a character that code page cannot hold is an Error.
void EncipherFields(SaltGenerator& salts, const Fields& fields, char* out) {
  std::array<std::string, kFieldCount> stored;
  PlainFields raw;
  for (std::size_t f = 0; f < kFieldCount; ++f) raw[f] = stored[f] = ToCp1252(fields[f]);
  EncipherRecord(salts.Next(), raw, out);
}

// Writes the file at `p` anew without record `dropped` (0: none) through a
// private temp file beside it, which then takes its place in one rename: a
// crash leaves the old file or the new one, never a mix. Every kept record r
// passes through change(r, in, out), which puts the record that is at `in`
// into `out` (the same place, or one record before it once the dropped
// record lies behind). The enciphered records in `appended` follow the kept
// ones.
template <typename Change>
void Rewrite(const path& p, os::Sharing sharing, std::int32_t dropped, Change change,
             std::span<const char> appended = {}) {
  os::TempFile temp(p, sharing);
  {
    os::File source(p, os::File::Access::Read);
    const auto count = static_cast<std::int32_t>(source.Size() / kRecordBytes);
    const auto records = ChunkBuffer(count);
    // What is written goes to the disk while the next records are ciphered,
    // rather than all at the flush before the rename.
    std::int64_t written = 0, writingBack = 0;
    for (std::int32_t first = 1; first <= count; first += kChunkRecords) {
      const std::int32_t n = std::min(kChunkRecords, count - first + 1);
      ReadChunk(source, p, first, n, records.get());
      std::size_t kept = 0;
      for (std::int32_t i = 0; i < n; ++i) {
        if (first + i == dropped) continue;
        // The kept place never lies behind record i, which is read before it is overwritten.
        change(first + i, records.get() + static_cast<std::size_t>(i) * kRecordSize,
               records.get() + kept * kRecordSize);
        ++kept;
      }
      const std::size_t bytes = kept * kRecordSize;
      temp.file().WriteAt(written, AsBytes(records.get(), bytes));
      written += static_cast<std::int64_t>(bytes);
      if (written - writingBack >= kWriteBackBytes) {
        temp.file().StartWriteBack(writingBack, written - writingBack);
        writingBack = written;
      }
    }
    if (!appended.empty())
      temp.file().WriteAt(written, {reinterpret_cast<const std::uint8_t*>(appended.data()), appended.size()});
  }
  temp.MoveReplacingTarget();
}

}  // namespace

Database::Database(std::filesystem::path appFolder) : appFolder_(std::move(appFolder)), dbFolder_(appFolder_ / "db") {}

path Database::UserFile(std::int32_t userNumber) const { return dbFolder_ / std::to_string(userNumber); }
path Database::IdFile() const { return appFolder_ / "id"; }

std::vector<std::int32_t> Database::UserFileNumbers() const {
  std::vector<std::int32_t> numbers;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DbFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (IsUserFileName(name)) numbers.push_back(std::stoi(name));
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

os::Sharing Database::FileSharing() const { return os::SharingOf(DbFolder()); }

const Record& Database::ReadRecord(const path& p, std::int32_t r) {
  current_ = Record{};
  ReadRecords(p, r, r, [](std::string_view, RecordTexts&&) {});
  return current_;
}

void Database::ReadRecords(const path& p, std::int32_t first, std::int32_t last, const TakeRecord& take) {
  os::File file(p, os::File::Access::Read);
  const std::int64_t size = file.Size();
  const std::int64_t count = size / kRecordBytes;
  if (first < 1 || last < first) BadRecordNumber(p, first < 1 ? first : last, count);
  if (last > count) {
    throw Error(
        kErrPastEndOfFile,
        "Record " + std::to_string(last) + " lies beyond the end of " + Quoted(p) + ", which holds " +
            std::to_string(count) + " whole records" +
            (size % kRecordBytes ? " and a partial one of " + std::to_string(size % kRecordBytes) + " bytes." : "."));
  }
  const auto records = ChunkBuffer(last - first + 1);
  PlainRecord plain;
  for (std::int32_t start = first; start <= last; start += kChunkRecords) {
    const std::int32_t n = std::min(kChunkRecords, last - start + 1);
    ReadChunk(file, p, start, n, records.get());
    for (std::int32_t i = 0; i < n; ++i) {
      const char* record = records.get() + static_cast<std::size_t>(i) * kRecordSize;
      if (i + 1 < n) PrefetchKeyCodes(record + kRecordSize);
      DecipherRecord(record, plain);
      RecordTexts texts = RecordTexts::FromStored(plain.fields);
      if (start + i == last) current_ = {SaltOf(record), texts.ToFields()};
      take(std::string_view(record, kSaltLength), std::move(texts));
    }
  }
}

Record Database::Decipher(std::string_view stored) {
  PlainRecord plain;
  DecipherRecord(stored.data(), plain);
  return {SaltOf(stored.data()), RecordTexts::FromStored(plain.fields).ToFields()};
}

void Database::WriteRecord(const os::InstallationLock&, const Fields& fields, const path& p, std::int32_t r) {
  CheckKeyTablesInUseAt(appFolder_);
  std::array<std::string, kFieldCount> stored;
  PlainFields raw;
  for (std::size_t f = 0; f < kFieldCount; ++f) raw[f] = stored[f] = ToCp1252(fields[f]);

  const bool existed = Exists(p);
  if (r == 0) {
    if (existed) throw Error(kErrFileExists, "The user file " + Quoted(p) + " exists already; it is not overwritten.");
    r = 1;
  }
  if (r < 1 || (!existed && r != 1)) BadRecordNumber(p, r, 0);
  std::vector<char> record(kRecordSize);
  EncipherRecord(salts_.Next(), raw, record.data());

  if (!existed) {
    os::TempFile temp(p, FileSharing());
    temp.file().WriteAt(0, AsBytes(record, record.size()));
    temp.MoveToNewTarget();
    return;
  }
  {
    os::File file(p, os::File::Access::ReadWrite);
    const std::int64_t count = file.Size() / kRecordBytes;
    if (r > count + 1) BadRecordNumber(p, r, count);
    if (r == count + 1) {
      // Whatever lies behind the last whole record is the rest of an append
      // that was cut off, never a record: the new one takes its place.
      const std::int64_t end = count * kRecordBytes;
      try {
        file.WriteAt(end, AsBytes(record, record.size()));
        file.Flush();
      } catch (const Error&) {
        try {
          file.Truncate(end);
          file.Flush();
        } catch (const Error&) {
          // The write's own error is the one to report.
        }
        throw;
      }
      return;
    }
  }
  // A record rewritten in place could be left half old, half new by a crash.
  // Record 1 gets a fresh salt in every rewrite, so that its bytes tell
  // every version of the file apart.
  PlainRecord plain;
  Rewrite(p, FileSharing(), 0, [&](std::int32_t i, const char* in, char* out) {
    if (i == r) {
      std::copy(record.begin(), record.end(), out);
    } else if (i == 1) {
      DecipherRecord(in, plain);
      EncipherRecord(salts_.Next(), plain.fields, out);
    }
  });
}

void Database::DeleteRecord(const os::InstallationLock&, const path& p, std::int32_t k) {
  CheckKeyTablesInUseAt(appFolder_);
  PlainRecord plain;
  Rewrite(p, FileSharing(), k, [&](std::int32_t, const char* in, char* out) {
    DecipherRecord(in, plain);
    EncipherRecord(salts_.Next(), plain.fields, out);
  });
}

void Database::RewriteRecords(const os::InstallationLock&, const path& p, const ChangeFields& change) {
  CheckKeyTablesInUseAt(appFolder_);
  PlainRecord plain;
  Rewrite(p, FileSharing(), 0, [&](std::int32_t r, const char* in, char* out) {
    DecipherRecord(in, plain);
    EncipherFields(salts_, change(r, RecordTexts::FromStored(plain.fields).ToFields()), out);
  });
}

void Database::AppendRecords(const os::InstallationLock&, const path& p, const std::vector<Fields>& records) {
  CheckKeyTablesInUseAt(appFolder_);
  std::vector<char> appended(records.size() * kRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    EncipherFields(salts_, records[i], appended.data() + i * kRecordSize);
  PlainRecord plain;
  Rewrite(
      p, FileSharing(), 0,
      [&](std::int32_t r, const char* in, char* out) {
        if (r != 1) return;
        DecipherRecord(in, plain);
        EncipherRecord(salts_.Next(), plain.fields, out);
      },
      appended);
}

void Database::DeleteUserFile(const os::InstallationLock&, const path& p, std::int32_t userNumber, std::int32_t n) {
  try {
    os::RemoveFile(p);
  } catch (const Error& e) {
    throw Error(e.number(), std::string(e.what()) + ". Nothing was changed; remove \"" + os::PathText(p) +
                                "\" by hand; Keyloft then lists the users behind it under their new numbers.");
  }
  for (std::int32_t i = userNumber; i + 1 < n; ++i) {
    try {
      os::RenameNoReplace(UserFile(i + 1), UserFile(i));
    } catch (const Error& e) {
      throw Error(e.number(), std::string(e.what()) + ". User files " + std::to_string(i + 1) + " to " +
                                  std::to_string(n - 1) + " keep their numbers; no file was lost.");
    }
  }
  os::FlushFolder(DbFolder());
}

void Database::SaveLastUser(const os::InstallationLock&, std::int32_t userNumber) {
  const path p = IdFile();
  os::File file(p, Exists(p) ? os::File::Access::ReadWrite : os::File::Access::CreateNew, FileSharing());
  const auto u = static_cast<std::uint32_t>(userNumber);
  const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  file.WriteAt(0, bytes);
  file.Flush();
}

std::int32_t Database::LoadLastUser(const os::InstallationLock&) {
  const path p = IdFile();
  os::File file(p, Exists(p) ? os::File::Access::Read : os::File::Access::CreateNew, FileSharing());
  std::array<std::uint8_t, 4> bytes{};
  file.ReadAt(0, bytes);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool Database::IsRecordFile(const path& p) {
  try {
    os::File file(p, os::File::Access::Read);
    std::vector<char> record(kRecordSize);
    if (file.ReadAt(0, AsBytes(record, record.size())) != record.size()) return false;
    return std::all_of(record.begin(), record.begin() + kSaltLength,
                       [](char c) { return IsKeyCode(static_cast<std::uint8_t>(c)); }) &&
           std::find(record.begin(), record.end(), '\0') == record.end();
  } catch (const Error&) {
    return false;
  }
}

void Database::CutPartialRecord(const os::InstallationLock&, const path& p) {
  const std::int64_t size = os::File(p, os::File::Access::Read).Size();
  if (size < kRecordBytes || size % kRecordBytes == 0) return;
  os::File file(p, os::File::Access::ReadWrite);
  file.Truncate(size - size % kRecordBytes);
  file.Flush();
}

bool WrittenWithOtherKeyTable(const Record& first) {
  const bool blank = first.Field(4).empty() && first.Field(5).empty() && first.Field(6).empty();
  return !blank && !seal::ReadSealHeader(first.fields);
}

}  // namespace keyloft
