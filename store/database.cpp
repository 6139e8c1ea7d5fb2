#include "store/database.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>

#include "platform/Error.h"
#include "platform/OsFile.h"
#include "store/CodePage.h"

namespace keyloft {
namespace {

using std::filesystem::path;

// Records move between disk and memory in chunks of this many: few enough
// that a chunk is still in the processor's cache when it is deciphered.
constexpr std::int32_t kChunkRecords = 64;
constexpr std::int64_t kRecordBytes = kRecordSize;

std::span<std::uint8_t> AsBytes(std::vector<char>& buffer, std::size_t size) {
  return {reinterpret_cast<std::uint8_t*>(buffer.data()), size};
}

std::string Quoted(const path& p) { return "\"" + p.string() + "\""; }

[[noreturn]] void BadRecordNumber(const path& p, std::int32_t r, std::int64_t count) {
  throw Error(kErrBadRecordNumber, "Record " + std::to_string(r) + " of " + Quoted(p) +
                                       " cannot be used: the file has " + std::to_string(count) + " whole records.");
}

std::array<char, kSaltLength> SaltOf(const char* bytes) {
  std::array<char, kSaltLength> salt;
  std::copy_n(bytes, kSaltLength, salt.begin());
  return salt;
}

template <std::size_t... f>
Fields Converted(const PlainFields& fields, std::index_sequence<f...>) {
  return {FromCp1252(fields[f])...};
}

// The record whose 3800 bytes start at `bytes`; `plain` is working space.
// Every string is made once, in its place.
Record Decoded(const char* bytes, PlainRecord& plain) {
  DecipherRecord(bytes, plain);
  return {SaltOf(bytes), Converted(plain.fields, std::make_index_sequence<kFieldCount>{})};
}

bool Exists(const path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

}  // namespace

Database::Database(std::filesystem::path appFolder) : appFolder_(std::move(appFolder)) {}

path Database::DbFolder() const { return appFolder_ / "db"; }
path Database::UserFile(std::int32_t userNumber) const { return DbFolder() / std::to_string(userNumber); }
path Database::IdFile() const { return appFolder_ / "id"; }
path Database::TempFile() const { return DbFolder() / "temp"; }

const Record& Database::ReadRecord(const path& p, std::int32_t r) {
  current_ = Record{};
  ReadRecords(p, r, r);
  return current_;
}

std::vector<Record> Database::ReadRecords(const path& p, std::int32_t first, std::int32_t last) {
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
  std::vector<Record> records;
  records.reserve(static_cast<std::size_t>(last - first + 1));
  std::vector<char> buffer(static_cast<std::size_t>(std::min(last - first + 1, kChunkRecords)) * kRecordSize);
  PlainRecord plain;
  for (std::int32_t start = first; start <= last; start += kChunkRecords) {
    const std::int32_t n = std::min(kChunkRecords, last - start + 1);
    const auto bytes = static_cast<std::size_t>(n) * kRecordSize;
    if (file.ReadAt((start - 1) * kRecordBytes, AsBytes(buffer, bytes)) != bytes)
      throw Error(kErrPastEndOfFile, Quoted(p) + " became shorter while it was read.");
    for (std::int32_t i = 0; i < n; ++i) {
      const char* record = buffer.data() + static_cast<std::size_t>(i) * kRecordSize;
      if (i + 1 < n) PrefetchKeyCodes(record + kRecordSize);
      records.push_back(Decoded(record, plain));
    }
  }
  current_ = records.back();
  return records;
}

void Database::WriteRecord(const Fields& fields, const path& p, std::int32_t r) {
  std::array<std::string, kFieldCount> stored;
  PlainFields raw;
  for (std::size_t f = 0; f < kFieldCount; ++f) raw[f] = stored[f] = ToCp1252(fields[f]);

  const bool existed = Exists(p);
  if (r == 0) {
    if (existed) throw Error(kErrFileExists, "The user file " + Quoted(p) + " exists already; it is not overwritten.");
    r = 1;
  }
  if (r < 1 || (!existed && r != 1)) BadRecordNumber(p, r, 0);

  os::File file(p, existed ? os::File::Access::ReadWrite : os::File::Access::CreateNew);
  const std::int64_t count = file.Size() / kRecordBytes;
  if (r > count + 1) BadRecordNumber(p, r, count);

  std::vector<char> record(kRecordSize);
  EncipherRecord(salts_.Next(), raw, record.data());
  file.WriteAt((r - 1) * kRecordBytes, AsBytes(record, record.size()));
  file.Flush();
  if (!existed) os::FlushFolder(p.parent_path());
}

void Database::DeleteRecord(const path& p, std::int32_t k) {
  const path temp = TempFile();
  // A temp file left by an interrupted run never holds the only copy of anything.
  if (Exists(temp)) os::RemoveFile(temp);
  try {
    {
      os::File source(p, os::File::Access::Read);
      os::File target(temp, os::File::Access::CreateNew);
      const auto count = static_cast<std::int32_t>(source.Size() / kRecordBytes);
      std::vector<char> in(static_cast<std::size_t>(kChunkRecords) * kRecordSize);
      std::vector<char> out(in.size());
      PlainRecord plain;
      std::int64_t written = 0;
      for (std::int32_t start = 1; start <= count; start += kChunkRecords) {
        const std::int32_t n = std::min(kChunkRecords, count - start + 1);
        const auto bytes = static_cast<std::size_t>(n) * kRecordSize;
        if (source.ReadAt((start - 1) * kRecordBytes, AsBytes(in, bytes)) != bytes)
          throw Error(kErrPastEndOfFile, Quoted(p) + " became shorter while it was read.");
        std::size_t kept = 0;
        for (std::int32_t i = 0; i < n; ++i) {
          if (start + i == k) continue;
          DecipherRecord(in.data() + static_cast<std::size_t>(i) * kRecordSize, plain);
          EncipherRecord(salts_.Next(), plain.fields, out.data() + kept * kRecordSize);
          ++kept;
        }
        target.WriteAt(written, AsBytes(out, kept * kRecordSize));
        written += static_cast<std::int64_t>(kept) * kRecordBytes;
      }
      target.Flush();
    }
    os::ReplaceFile(temp, p);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw;
  }
  os::FlushFolder(p.parent_path());
}

void Database::DeleteUserFile(const path& p, std::int32_t userNumber, std::int32_t n) {
  os::RemoveFile(p);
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

void Database::SaveLastUser(std::int32_t userNumber) {
  const path p = IdFile();
  os::File file(p, Exists(p) ? os::File::Access::ReadWrite : os::File::Access::CreateNew);
  const auto u = static_cast<std::uint32_t>(userNumber);
  const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  file.WriteAt(0, bytes);
  file.Flush();
}

std::int32_t Database::LoadLastUser() {
  const path p = IdFile();
  os::File file(p, Exists(p) ? os::File::Access::Read : os::File::Access::CreateNew);
  std::array<std::uint8_t, 4> bytes{};
  file.ReadAt(0, bytes);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace keyloft
