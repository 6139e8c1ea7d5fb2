// The store's first read of a user's accounts in a fresh process:
//   first_read USER_FILE
// reads record 1 as the login's password check does, then reads records 2 to
// the last through the store, keeping every record's texts, and prints the
// milliseconds that read took. first_login_bench starts it, to set the login
// against the read it is built on.
#include <cstdio>
#include <filesystem>

#include "bench/BenchSupport.h"
#include "platform/Error.h"
#include "store/cipher/KeyTables.h"
#include "store/database.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: first_read USER_FILE\n");
    return 2;
  }
  const std::filesystem::path file = argv[1];
  try {
    keyloft::Database db(file.parent_path().parent_path());  // the app folder of the `db` folder
    keyloft::LoadKeyTables(db.AppFolder());
    const auto records = static_cast<std::int32_t>(std::filesystem::file_size(file) / keyloft::kRecordSize);
    db.ReadRecord(file, 1);
    std::vector<keyloft::RecordTexts> kept;
    const double seconds = keyloft::bench::SecondsOf([&] { kept = keyloft::bench::ReadAndKeep(db, file, 2, records); });
    std::printf("%.3f\n", seconds * 1e3);
    return kept.size() == static_cast<std::size_t>(records - 1) ? 0 : 1;
  } catch (const keyloft::Error& e) {
    std::fprintf(stderr, "Error %d: %s\n", e.number(), e.what());
    return 1;
  }
}
