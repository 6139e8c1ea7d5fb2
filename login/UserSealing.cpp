/*
 * Converts a user file between classic and sealed form and rewrites the sealed user record.
 * Sealing first reads every record once, to take the user record and check the size of each
 * account. It then rewrites all records through RewriteRecords, with record 1 as the sealed user
 * record and each other record sealed under the data key. WriteClassic opens each account with the
 * AccountSeal and puts the password back into record 1. Password changes touch record 1 only,
 * after checking that it carries the header of the same file.
 */
#include "login/UserSealing.h"

#include <algorithm>
#include <vector>

#include "login/UserRecord.h"
#include "platform/Error.h"
#include "store/CodePage.h"
#include "store/database.h"
#include "store/seal/SealedFields.h"

namespace keyloft {
namespace {

// At most this many accounts are named in a refusal; the others are counted.
constexpr std::size_t kNamedAccounts = 10;

std::int32_t RecordCount(const std::filesystem::path& path) {
  // Counts whole records only: an 11500-byte file gives 3, its partial tail left out.
  return static_cast<std::int32_t>(std::filesystem::file_size(path) / kRecordSize);
}

// The user record of a classic file whose every account fits a sealed
// record; an Error that names those that do not, or that says the file is
// sealed already.
Fields ReadSealableUser(Database& db, const std::filesystem::path& path) {
  Fields user;
  std::vector<std::string> tooLong;
  std::size_t tooLongCount = 0;
  std::int32_t r = 0;
  db.ReadRecords(path, 1, RecordCount(path), [&](std::string_view, RecordTexts&& texts) {
    // r counts the records delivered, from 1, so it matches the record numbers in the refusal; the
    // first is the user record and is not size-checked.
    if (++r == 1) {
      user = texts.ToFields();
      return;
    }
    std::size_t bytes = 0;
    // Each field is measured after ToCp1252, and the sizes of all fields are summed against one
    // limit for the whole record.
    for (int f = 1; f <= kFieldCount; ++f) bytes += ToCp1252(texts.Field(f)).size();
    if (bytes <= seal::kSealedFieldBytes) return;
    // Past the tenth, accounts are only counted: 13 too long gives ten names and " and 3 more".
    if (++tooLongCount > kNamedAccounts) return;
    const std::string_view title = texts.Field(1);
    tooLong.push_back((title.empty() ? std::string("(no title)") : "\"" + std::string(title) + "\"") + " (record " +
                      std::to_string(r) + ")");
  });
  // The sealed check is made before the size refusal, so a sealed file is reported as sealed
  // rather than as too long.
  if (seal::ReadSealHeader(user)) throw Error(kErrInvalidArgument, "The user file is sealed already.");
  if (tooLong.empty()) return user;
  std::string names;
  for (const auto& name : tooLong) names += (names.empty() ? "" : ", ") + name;
  if (tooLongCount > tooLong.size()) names += " and " + std::to_string(tooLongCount - tooLong.size()) + " more";
  throw Error(kErrInvalidArgument, "These accounts are too long to be sealed: " + names + ". A sealed account holds " +
                                       std::to_string(seal::kSealedFieldBytes) +
                                       " characters in all its fields together; please shorten them (their notes, "
                                       "most likely). Nothing was changed.");
}

void WriteSealed(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                 const seal::OpenSeal& open) {
  // The key is built once from the data key and used for every account record.
  const seal::AeadKey key(open.dataKey);
  db.RewriteRecords(held, path, [&](std::int32_t r, Fields&& fields) {
    // The Fields index from 0 while the field constants count from 1, hence the -1; the password
    // field is not carried over.
    if (r == 1) return seal::SealedUserRecord(fields[kHintField - 1], fields[kUserNameField - 1], open.header);
    return seal::SealFields(fields, key, open.header.file);
  });
}

// The header of the sealed user record `record1`, which must be of the file
// that `file` identifies.
seal::SealHeader HeaderOfFile(const Fields& record1, const std::array<std::uint8_t, 16>& file) {
  const auto header = seal::ReadSealHeader(record1);
  if (!header || header->file != file)
    throw Error(kErrInvalidFileFormat, "Record 1 of the user file is not the sealed user record of these accounts.");
  return *header;
}

}  // namespace

seal::OpenSeal SealUserFile(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                            const seal::Argon2Cost& cost) {
  const Fields user = ReadSealableUser(db, path);
  // The new seal is derived from the password record 1 holds, trimmed.
  seal::OpenSeal open = seal::NewSeal(TrimSpaces(user[kPasswordField - 1]), cost);
  WriteSealed(held, db, path, open);
  return open;
}

void SealUserFile(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                  const seal::OpenSeal& open) {
  // Run for its checks only; the user record it returns is not needed, since the seal is given.
  ReadSealableUser(db, path);
  WriteSealed(held, db, path, open);
}

void WriteClassic(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                  const seal::AccountSeal& seal, std::string_view password) {
  // Both refusals come before RewriteRecords, so the file is left untouched.
  if (!seal.Sealed()) throw Error(kErrInvalidArgument, "The user file is not sealed.");
  const std::string kept(TrimSpaces(password));
  if (kept.empty()) throw Error(kErrInvalidArgument, "A classic user file needs a password.");
  db.RewriteRecords(held, path, [&](std::int32_t r, Fields&& fields) {
    if (r != 1) return seal.Opened(fields, r);
    // Record 1 must carry the header of this seal's file; a mismatch throws inside the rewrite.
    HeaderOfFile(fields, seal.Open().header.file);
    return UserRecordFields(fields[kUserNameField - 1], kept, fields[kHintField - 1]);
  });
}

void WriteSealedUserRecord(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                           const std::string& userName, const std::string& hint, const seal::SealHeader& header) {
  // The record on disk is checked against the new header's file identity before it is replaced, so
  // a header of another file is refused.
  HeaderOfFile(db.ReadRecord(path, 1).fields, header.file);
  db.WriteRecord(held, seal::SealedUserRecord(hint, userName, header), path, 1);
}

seal::OpenSeal Rewrapped(const seal::OpenSeal& open, const seal::SealHeader& header) {
  seal::OpenSeal rewrapped;
  rewrapped.header = header;
  // Only the data key is copied over; the header is the one given.
  std::ranges::copy(open.dataKey.bytes(), rewrapped.dataKey.bytes().begin());
  return rewrapped;
}

seal::OpenSeal ChangeSealedPassword(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                                    const seal::OpenSeal& open, std::string_view password,
                                    const seal::Argon2Cost& cost) {
  const Fields user = db.ReadRecord(path, 1).fields;
  HeaderOfFile(user, open.header.file);
  // Rewrap makes the new header from the trimmed password at `cost`; record 1 is then written with
  // the hint and name already on disk.
  const seal::SealHeader header = seal::Rewrap(open, TrimSpaces(password), cost);
  db.WriteRecord(held, seal::SealedUserRecord(user[kHintField - 1], user[kUserNameField - 1], header), path, 1);
  return Rewrapped(open, header);
}

bool RaiseSealCost(const os::InstallationLock& held, Database& db, const std::filesystem::path& path,
                   seal::OpenSeal& open, std::string_view password, const seal::Argon2Cost& cost) {
  const seal::Argon2Cost& stored = open.header.cost;
  // Nothing is done only when both stored costs meet the asked ones; stored 3 passes at 65536 KiB
  // against asked 3 passes at 262144 KiB still rewraps.
  if (stored.passes >= cost.passes && stored.memoryKiB >= cost.memoryKiB) return false;
  // Only the header is taken from the result; open keeps its data key, which Rewrapped copies
  // unchanged.
  open.header = ChangeSealedPassword(held, db, path, open, password, cost).header;
  return true;
}

}  // namespace keyloft
