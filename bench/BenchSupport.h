#pragma once

// What the benchmark programs share: a user file of many accounts, and a
// reporter that prints the ratios the store and the windows are judged by.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/OsFile.h"
#include "store/database.h"

namespace keyloft::bench {

// Writes a user file of a user record ("password") and `accounts` account
// records: a hundred distinct accounts, repeated, since every record is
// self-contained. Only the first 101 records go through the cipher.
inline void WriteUserFileWithAccounts(Database& db, const std::filesystem::path& file, int accounts) {
  db.WriteRecord({"hint", "bench user", "password", "", "", ""}, file, 0);
  for (int i = 1; i <= 100; ++i)
    db.WriteRecord({"Account " + std::to_string(i), "user" + std::to_string(i) + "@example.org",
                    "p4ssw0rd-" + std::to_string(i * 7919), "mail" + std::to_string(i) + "@example.org",
                    "https://site" + std::to_string(i) + ".example.org", std::string(40 + i, 'n')},
                   file, i + 1);
  std::vector<std::uint8_t> bytes(101 * static_cast<std::size_t>(kRecordSize));
  os::File(file, os::File::Access::Read).ReadAt(0, bytes);
  os::File out(file, os::File::Access::ReadWrite);
  const std::span<const std::uint8_t> hundred(bytes.data() + kRecordSize, 100 * static_cast<std::size_t>(kRecordSize));
  for (int done = 0; done < accounts; done += 100)
    out.WriteAt((1 + static_cast<std::int64_t>(done)) * kRecordSize,
                hundred.first(static_cast<std::size_t>(std::min(100, accounts - done)) * kRecordSize));
  out.Flush();
}

// Prints as usual and keeps each benchmark's real time per iteration: the
// median when the runs are repeated (it comes after the single runs, so it
// wins), otherwise the time of the run. Mean, deviation and the like are not
// times of a run and are left out.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }

  // Prints a / b against its goal, when both ran.
  void PrintRatio(const std::string& a, const std::string& b, double goal) const {
    if (!times_.count(a) || !times_.count(b)) return;
    std::printf("%-20s / %-19s = %5.2f  (goal: at most %.0f)\n", a.c_str(), b.c_str(), times_.at(a) / times_.at(b),
                goal);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace keyloft::bench
