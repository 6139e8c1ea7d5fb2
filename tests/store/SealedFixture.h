#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/seal/AccountSeal.h"
#include "store/seal/UserSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/TempFolder.h"

namespace keyloft::test {

// A small sealed user file: the user record and three accounts, with
// characters that Windows-1252 holds beyond ASCII in every field, a password
// that has some too, and a long note of many lines. The
// files in tests/store/data were made by write_sealed_fixture from these
// texts, one on Linux and one under Wine; both must open on either.
struct SealedFixture {
  // Low costs keep the tests quick; the costs are part of the file.
  static constexpr seal::Argon2Cost kCost{2, 1024, 1};
  static constexpr char kPassword[] = "Grüße, 5 € für Zoé";
  static constexpr char kHint[] = "Was kostet’s?";
  static constexpr char kUserName[] = "Zoé Müller";

  static std::string LongNote() {
    std::string note;
    for (int line = 1; note.size() < 2000; ++line)
      note += "Line " + std::to_string(line) + ": déjà vu – 5 € for the naïve façade, Œuvre™ «ñ» ±½\r\n";
    return note;
  }

  static std::vector<Fields> Accounts() {
    return {
        {"Café €-Bank", "zoé.müller", "pâté€‰…", "https://bank.example/é", "zoé@example.org", "PIN: ½ of 1984 ©"},
        {"Mail — Œuvre", "zoe", "ÆØÅ æøå ß", "mail.example.com", "", ""},
        {"Long note", "", "", "", "", LongNote()},
    };
  }
};

// Writes the fixture's user file at `to`, replacing a file there, with the
// built-in key tables and a fresh seal: a new data key, salt, file identity
// and nonces every time.
inline void WriteSealedFixture(const std::filesystem::path& to) {
  const TempFolder app;  // holds no key table file: the built-in tables write
  Database db(app.path());
  const seal::AccountSeal sealed(seal::NewSeal(SealedFixture::kPassword, SealedFixture::kCost),
                                 SealedFixture::kPassword);
  const std::filesystem::path file = db.UserFile(0);
  db.WriteRecord(Locked(db),
                 seal::SealedUserRecord(SealedFixture::kHint, SealedFixture::kUserName, sealed.Open().header), file, 0);
  std::int32_t r = 2;
  for (const Fields& account : SealedFixture::Accounts()) db.WriteRecord(Locked(db), sealed.Stored(account), file, r++);
  std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace keyloft::test
