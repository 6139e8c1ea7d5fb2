// Two processes work on one installation at once, as two Keyloft windows
// would: each deletes accounts of its own user, both append accounts to one
// user, and both create and import users, round after round. Afterwards every
// user file is whole, holds its own user, and holds exactly the accounts that
// the processes were told they had written and not the ones they deleted;
// every refusal on the way was one of the two clear messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "login/Login.h"
#include "login/NewUser.h"
#include "login/UserManagement.h"
#include "tests/accounts/AccountWindowLogic.h"
#include "tests/support/CheapSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/StoreReads.h"
#include "tests/support/TempFolder.h"

namespace keyloft::test {
namespace {

constexpr int kRounds = 30;
constexpr int kBobsAccounts = kRounds + 5;
constexpr int kAlicesAccounts = 5;

AccountRow Titled(const std::string& title) { return AccountRow{{title, "user", "pw", "", "", ""}}; }

// A refusal the user can understand: another window changed the user files,
// or holds the lock.
bool IsClearRefusal(const std::string& message) {
  return message == kChangedElsewhereMessage || message.find(os::kLockBusyMessage) != std::string::npos;
}

// One process: every outcome goes to its log, one line each, fields split by
// tabs: "append", "delete" (user number, title), "user" (name), "refused"
// (message), or "unclear" (message) for anything that is not a clear refusal.
class Process {
 public:
  Process(const std::filesystem::path& app, int me, const std::filesystem::path& log)
      : app_(app), me_(me), log_(log), db_(app), random_(static_cast<unsigned>(me)) {}

  void Run() {
    auto own = Open(me_);  // alice for process 0, bob for process 1
    auto alice = me_ == 0 ? nullptr : Open(0);
    for (int round = 0; round < kRounds; ++round) {
      DeleteOne(own);
      const std::string tag = "p" + std::to_string(me_) + " r" + std::to_string(round);
      Append(me_ == 0 ? own : alice, "alice " + tag);
      if (round % 3 == 0) Create("made " + tag);
      if (round % 3 == 1) Import("imported " + tag);
    }
  }

 private:
  using Window = std::unique_ptr<AccountWindowLogic>;

  // Logs in to user `n` until the load sees the file whole.
  Window Open(std::int32_t n) {
    for (;;) {
      auto window = std::make_unique<AccountWindowLogic>(app_, n);
      if (window->loaded) return window;
      Judge(window->fakes.messages.shown.back().text);
    }
  }

  void Judge(const std::string& message) {
    log_ << (IsClearRefusal(message) ? "refused\t" : "unclear\t") << message << '\n';
  }

  // A window told to go back logs in again, as the user would.
  void Reopen(Window& window, std::int32_t n) {
    if (window->toldToLeave) window = Open(n);
  }

  void DeleteOne(Window& window) {
    if (window->list.Count() == 0) return;
    const int row = 1 + static_cast<int>(random_() % static_cast<unsigned>(window->list.Count()));
    const std::string title(window->list.Row(row)[Column::Title]);
    window->list.ItemClick(row);
    window->fakes.messages.answers = {MessageBox::Answer::Yes};
    const int before = window->list.Count();
    window->commands.Delete();
    if (window->list.Count() == before - 1)
      log_ << "delete\t" << me_ << '\t' << title << '\n';
    else
      Judge(window->fakes.messages.shown.back().text);
    Reopen(window, me_);
  }

  void Append(Window& window, const std::string& title) {
    if (window->saves.AppendAccount(Titled(title)) == SaveOutcome::Saved)
      log_ << "append\t0\t" << title << '\n';
    else
      Judge(window->fakes.messages.shown.back().text);
    Reopen(window, 0);
  }

  void Create(const std::string& name) {
    FakeServices desktop;
    WrongPasswordDelay wrongPasswords;
    LoginContext context{db_, desktop.services, wrongPasswords, {}, {}, test::kCheapSeal};
    if (CreateUser(context, name, "pw", "pw", ""))
      log_ << "user\t" << name << '\n';
    else
      Judge(desktop.messages.shown.back().text);
  }

  void Import(const std::string& name) {
    const auto file = app_.parent_path() / (name + ".klf");
    Database(app_).WriteRecord(test::Locked(Database(app_)), {"", name, "pw", "", "", ""}, file, 0);
    FakeServices desktop;
    desktop.files.answers = {file};
    WrongPasswordDelay wrongPasswords;
    LoginContext context{db_, desktop.services, wrongPasswords, {}, {}, test::kCheapSeal};
    ImportUser(context, [] {});
    const std::string& said = desktop.messages.shown.back().text;
    if (said == "Import Successful!")
      log_ << "user\t" << name << '\n';
    else
      Judge(said);
  }

  std::filesystem::path app_;
  int me_;
  std::ofstream log_;
  Database db_;
  std::minstd_rand random_;
};

std::vector<std::vector<std::string>> LogLines(const std::filesystem::path& log) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

TEST(ConcurrentWindows, TwoProcessesNeverSwapOverwriteOrLoseAUserFile) {
  TempFolder root;
  const auto app = root.path() / "app";
  Database db(app);
  std::filesystem::create_directories(db.DbFolder());
  std::multiset<std::string> expected[2];
  const char* names[2] = {"alice", "bob"};
  for (std::int32_t n : {0, 1}) {
    db.WriteRecord(test::Locked(db), {"", names[n], "pw", "", "", ""}, db.UserFile(n), 0);
    for (int i = 0; i < (n == 0 ? kAlicesAccounts : kBobsAccounts); ++i) {
      const std::string title = std::string(names[n]) + " " + std::to_string(i);
      db.WriteRecord(test::Locked(db), RecordFromRow(Titled(title)), db.UserFile(n), i + 2);
      expected[n].insert(title);
    }
  }

  std::vector<pid_t> children;
  for (int me : {0, 1}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        Process(app, me, root.path() / ("log" + std::to_string(me))).Run();
      } catch (const std::exception& e) {
        std::ofstream(root.path() / ("log" + std::to_string(me)), std::ios::app) << "unclear\t" << e.what() << '\n';
        status = 1;
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::vector<std::string>> lines = LogLines(root.path() / "log0");
  for (auto& line : LogLines(root.path() / "log1")) lines.push_back(std::move(line));
  std::multiset<std::string> users;
  // An account is deleted after it was appended, perhaps by the other process.
  for (const auto& line : lines) {
    ASSERT_GE(line.size(), 2u);
    if (line[0] == "append") expected[std::stoi(line[1])].insert(line[2]);
    if (line[0] == "user") users.insert(line[1]);
    EXPECT_NE(line[0], "unclear") << line[1];
  }
  for (const auto& line : lines) {
    if (line[0] != "delete") continue;
    auto& accounts = expected[std::stoi(line[1])];
    const auto found = accounts.find(line[2]);
    ASSERT_NE(found, accounts.end()) << "deleted what was not there: " << line[2];
    accounts.erase(found);
  }

  // Every user file whole and readable, numbered without a gap, holding its own user.
  std::multiset<std::string> listed;
  std::int32_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(db.DbFolder()))
    if (entry.path().filename() != os::kLockFileName) ++count;
  for (std::int32_t n = 0; n < count; ++n) {
    SCOPED_TRACE("user file " + std::to_string(n));
    const auto file = db.UserFile(n);
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto size = std::filesystem::file_size(file);
    ASSERT_EQ(size % kRecordSize, 0u);
    const auto records = ReadRecords(db, file, 1, static_cast<std::int32_t>(size / kRecordSize));
    if (n < 2) {
      EXPECT_EQ(records[0].Field(2), names[n]);
      std::multiset<std::string> titles;
      for (std::size_t r = 1; r < records.size(); ++r) titles.insert(records[r].Field(1));
      EXPECT_TRUE(titles == expected[n]) << titles.size() << " accounts, " << expected[n].size() << " expected";
    } else {
      EXPECT_EQ(records.size(), 1u);
      listed.insert(records[0].Field(2));
    }
  }
  EXPECT_TRUE(listed == users) << listed.size() << " users, " << users.size() << " expected";
}

}  // namespace
}  // namespace keyloft::test
