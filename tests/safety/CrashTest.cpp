// Kills a process with SIGKILL while it changes user files, exports a user or
// saves the options, at varied moments, and checks what the next start finds:
// every user file whole, each user as before or as after the operation, none
// lost, renumbered wrongly or mixed with another, and no empty user file; a
// user being sealed, written classic or given a new password all classic or
// all sealed under one password, never a mix; the accounts of a CSV import
// all appended or none; the exported file and the
// options file old or new, never half written; and no scratch file left in
// the app folder or the export folder.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "accounts/Options.h"
#include "accounts/csv/ImportPlan.h"
#include "login/UserFileCopy.h"
#include "login/UserFolder.h"
#include "login/UserIdentity.h"
#include "login/UserSealing.h"
#include "platform/Error.h"
#include "platform/OsFile.h"
#include "platform/TempFile.h"
#include "store/cipher/RecordCodec.h"
#include "store/cipher/SaltGenerator.h"
#include "store/database.h"
#include "store/seal/AccountSeal.h"
#include "store/seal/UserSeal.h"
#include "tests/support/Locked.h"
#include "tests/support/StoreReads.h"
#include "tests/support/TempFolder.h"

namespace keyloft {
namespace {

using test::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr int kUsers = 4;
constexpr int kAccounts = 300;
// Cheap costs: the kills fall across the writing, not the key derivation.
constexpr seal::Argon2Cost kCheap{1, 64, 1};

// Every user by number, each as its records' texts, user record first. A
// sealed user's are as its password opens them, its user record with that
// password in field 3 and kSealedMark in field 4.
using User = std::vector<Fields>;
using State = std::vector<User>;
constexpr char kSealedMark[] = "sealed";

std::string PasswordOf(const std::string& name) { return "password of " + name; }
std::string NewPasswordOf(const std::string& name) { return "new password of " + name; }

User MakeUser(const std::string& name) {
  User user{{"hint of " + name, name, PasswordOf(name), "", "", ""}};
  for (int i = 1; i <= kAccounts; ++i) {
    const std::string a = name + " account " + std::to_string(i);
    user.push_back({a, a + " login", a + " password", a + ".example", a + "@example.org", "notes on " + a});
  }
  return user;
}

// Writes the records in one go, through the cipher, as the store would.
void WriteUserFile(const std::filesystem::path& path, const User& user) {
  SaltGenerator salts;
  std::string bytes(user.size() * kRecordSize, '\0');
  for (std::size_t r = 0; r < user.size(); ++r) {
    PlainFields plain;
    for (std::size_t f = 0; f < kFieldCount; ++f) plain[f] = user[r][f];
    EncipherRecord(salts.Next(), plain, bytes.data() + r * kRecordSize);
  }
  test::WriteBytes(path, bytes);
}

// Where a user is exported to: a folder of the user's, outside the app folder.
std::filesystem::path ExportFile(const std::filesystem::path& app) { return app / "Documents" / "export.klf"; }

// The accounts a CSV import appends, in record order, and the file that holds them.
constexpr int kImportedAccounts = 200;
std::vector<Fields> CsvAccounts() {
  std::vector<Fields> accounts;
  for (int i = 1; i <= kImportedAccounts; ++i) {
    const std::string a = "csv account " + std::to_string(i);
    accounts.push_back({a, a + " login", a + " password", a + ".example", a + "@example.org", "notes on " + a});
  }
  return accounts;
}
std::string CsvText() {
  std::string text = "Account Title,User Name,Password,E-Mail,Website,Notes\r\n";
  for (const Fields& a : CsvAccounts())
    text += a[0] + "," + a[1] + "," + a[2] + "," + a[4] + "," + a[3] + "," + a[5] + "\r\n";
  return text;
}

int PickMinutes(std::mt19937& random) {
  return std::uniform_int_distribution<int>(0, Options::kMaxLockMinutes)(random);
}

std::string OptionsText(int minutes) { return "LockMinutes=" + std::to_string(minutes) + "\n"; }

// The scratch files in a folder.
std::vector<std::string> TempFileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (os::IsTempFileName(entry.path().filename().string())) names.push_back(entry.path().filename().string());
  return names;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::filesystem::file_size(path), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The texts of a sealed user file as the password that opens it gives them;
// a record that does not open is marked so.
User OpenedUser(const std::vector<Fields>& stored, const seal::SealHeader& header) {
  User user{stored[0]};
  std::optional<seal::OpenSeal> open;
  for (const auto& password : {PasswordOf(stored[0][1]), NewPasswordOf(stored[0][1])}) {
    if ((open = seal::Unseal(header, password))) {
      user[0] = {stored[0][0], stored[0][1], password, kSealedMark, "", ""};
      break;
    }
  }
  if (!open) return User{Fields{"no password opens the seal"}};
  const seal::AccountSeal accounts(std::move(*open), user[0][2]);
  for (std::size_t r = 1; r < stored.size(); ++r) {
    try {
      user.push_back(accounts.Opened(stored[r], static_cast<std::int32_t>(r + 1)));
    } catch (const Error& e) {
      user.push_back(Fields{e.what()});
    }
  }
  return user;
}

// User u sealed as the sealed copy of the installation has it.
State SealedUser(State s, std::size_t u) {
  s[u][0][3] = kSealedMark;
  return s;
}

// One kind of change: what the child runs, and the users it leaves; on the
// installation with classic users, or on its copy with sealed users.
struct Operation {
  const char* name;
  std::function<void(Database&, std::mt19937&)> run;
  std::function<State(State, std::mt19937&)> after;
  bool onSealedUsers = false;
};

class Crash : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    source_ = new TempFolder;
    Database db(source_->path());
    std::filesystem::create_directories(db.DbFolder());
    for (int u = 0; u < kUsers; ++u) {
      before_.push_back(MakeUser("user " + std::to_string(u)));
      WriteUserFile(db.UserFile(u), before_.back());
      known_[ReadBytes(db.UserFile(u))] = before_.back();
    }
    imported_ = MakeUser("imported");
    WriteUserFile(source_->path() / "imported.klf", imported_);
    known_[ReadBytes(source_->path() / "imported.klf")] = imported_;
    std::filesystem::create_directory(ExportFile(source_->path()).parent_path());
    test::WriteBytes(ExportFile(source_->path()), "an earlier export");
    test::WriteBytes(OptionsFile(source_->path()), OptionsText(12));

    sealedSource_ = new TempFolder;
    std::filesystem::copy(source_->path(), sealedSource_->path(), std::filesystem::copy_options::recursive);
    Database sealed(sealedSource_->path());
    sealedBefore_ = before_;
    for (int u = 0; u < kUsers; ++u) {
      SealUserFile(test::Locked(sealed), sealed, sealed.UserFile(u), kCheap);
      sealedBefore_ = SealedUser(std::move(sealedBefore_), static_cast<std::size_t>(u));
    }
  }
  static void TearDownTestSuite() {
    delete source_;
    delete sealedSource_;
  }

  // A fresh copy of the installation, or of its copy with sealed users.
  void Restore(bool sealedUsers = false) {
    std::filesystem::remove_all(app_.path());
    std::filesystem::copy((sealedUsers ? sealedSource_ : source_)->path(), app_.path(),
                          std::filesystem::copy_options::recursive);
  }

  // Runs the operation in a child process and kills it after `delay`, or lets
  // it end when there is none. Gives the time from the operation's start to
  // the child's end, and whether the kill came before that end.
  std::pair<Clock::duration, bool> RunInChild(const Operation& op, unsigned seed,
                                              std::optional<Clock::duration> delay) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      Database db(app_.path());
      std::mt19937 random(seed);
      const char go = 'g';
      if (write(ready[1], &go, 1) != 1) _exit(3);
      try {
        op.run(db, random);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    close(ready[1]);
    char go = 0;
    EXPECT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    const auto start = Clock::now();
    if (delay) {
      std::this_thread::sleep_for(*delay);
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!delay) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << op.name << " failed in the child";
    }
    return {Clock::now() - start, WIFSIGNALED(status)};
  }

  // The users the next start finds, after checking what a kill may leave.
  State Found() {
    Database db(app_.path());
    for (std::int32_t n : db.UserFileNumbers()) {
      EXPECT_TRUE(Database::IsRecordFile(db.UserFile(n))) << "user file " << n << " is empty or not whole";
    }
    {
      os::InstallationLock lock(db.DbFolder());
      TidyUserFolder(lock, db);
    }
    State found;
    const auto numbers = db.UserFileNumbers();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const auto path = db.UserFile(numbers[i]);
      EXPECT_EQ(numbers[i], static_cast<std::int32_t>(i)) << "a gap in the numbering";
      const auto size = std::filesystem::file_size(path);
      EXPECT_TRUE(size > 0 && size % kRecordSize == 0) << path << " has " << size << " bytes";
      found.push_back(Texts(db, path));
    }
    for (const auto& entry : std::filesystem::directory_iterator(db.DbFolder())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == os::kLockFileName || os::IsTempFileName(name) ||
                  std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
          << "a stray file: " << name;
    }
    return found;
  }

  // The texts of a user file's records. Files byte for byte as in the
  // installation's copy are known already; the others are deciphered.
  static User Texts(Database& db, const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    if (const auto known = known_.find(bytes); known != known_.end()) return known->second;
    User user;
    for (const auto& record : test::ReadRecords(db, path, 1, static_cast<std::int32_t>(bytes.size() / kRecordSize)))
      user.push_back(record.fields);
    if (const auto header = seal::ReadSealHeader(user[0])) return OpenedUser(user, *header);
    return user;
  }

  static std::vector<Operation> Operations() {
    const auto pick = [](std::mt19937& random, int from, int to) {
      return std::uniform_int_distribution<int>(from, to)(random);
    };
    // The sealed user that a sealed operation works on, open.
    const auto openSealed = [](Database& db, int u) {
      const Fields user = db.ReadRecord(db.UserFile(u), 1).fields;
      return *seal::Unseal(*seal::ReadSealHeader(user), PasswordOf(user[1]));
    };
    // Imports CsvText into a user, as the account window that shows it does.
    const auto importCsv = [](Database& db, int u, seal::AccountSeal seal) {
      const auto path = db.UserFile(u);
      ShownUserFile shown(path, UserIdentity::Read(path), std::move(seal));
      const csv::ImportPlan plan = csv::PlanImport(CsvText(), csv::CsvFormat::Generic, {}, shown.Seal());
      if (!csv::AppendPlanned(db, shown, kAccounts + 1, plan, {})) throw Error(kErrInternal, "changed elsewhere");
    };
    const auto imported = [=](State s, std::mt19937& random) {
      auto& user = s[static_cast<std::size_t>(pick(random, 0, kUsers - 1))];
      for (const Fields& a : CsvAccounts()) user.push_back(a);
      return s;
    };
    const auto changed = [](int r) {
      const std::string t = "changed " + std::to_string(r);
      return Fields{t, t + " login", t + " password", t + ".example", "", "notes " + t};
    };
    return {
        {"DeleteRecord",
         [=](Database& db, std::mt19937& random) {
           const int u = pick(random, 0, kUsers - 1);
           db.DeleteRecord(test::Locked(db), db.UserFile(u), pick(random, 2, kAccounts + 1));
         },
         [=](State s, std::mt19937& random) {
           auto& user = s[static_cast<std::size_t>(pick(random, 0, kUsers - 1))];
           user.erase(user.begin() + (pick(random, 2, kAccounts + 1) - 1));
           return s;
         }},
        {"WriteRecord replacing",
         [=](Database& db, std::mt19937& random) {
           const int u = pick(random, 0, kUsers - 1), r = pick(random, 1, kAccounts + 1);
           db.WriteRecord(test::Locked(db), changed(r), db.UserFile(u), r);
         },
         [=](State s, std::mt19937& random) {
           const int u = pick(random, 0, kUsers - 1), r = pick(random, 1, kAccounts + 1);
           s[static_cast<std::size_t>(u)][static_cast<std::size_t>(r - 1)] = changed(r);
           return s;
         }},
        {"WriteRecord appending",
         [=](Database& db, std::mt19937& random) {
           db.WriteRecord(test::Locked(db), changed(0), db.UserFile(pick(random, 0, kUsers - 1)), kAccounts + 2);
         },
         [=](State s, std::mt19937& random) {
           s[static_cast<std::size_t>(pick(random, 0, kUsers - 1))].push_back(changed(0));
           return s;
         }},
        {"importing accounts from CSV",
         [=](Database& db, std::mt19937& random) { importCsv(db, pick(random, 0, kUsers - 1), {}); }, imported},
        {"importing accounts from CSV into a sealed user",
         [=](Database& db, std::mt19937& random) {
           const int u = pick(random, 0, kUsers - 1);
           importCsv(db, u,
                     seal::AccountSeal(openSealed(db, u), PasswordOf(db.ReadRecord(db.UserFile(u), 1).Field(2))));
         },
         imported, true},
        {"creating a user",
         [](Database& db, std::mt19937&) {
           db.WriteRecord(test::Locked(db), {"hint", "new", "password", "", "", ""}, db.UserFile(kUsers), 0);
         },
         [](State s, std::mt19937&) {
           s.push_back({{"hint", "new", "password", "", "", ""}});
           return s;
         }},
        {"importing a user",
         [](Database& db, std::mt19937&) { CopyToNewFile(db.AppFolder() / "imported.klf", db.UserFile(kUsers)); },
         [](State s, std::mt19937&) {
           s.push_back(imported_);
           return s;
         }},
        {"DeleteUserFile",
         [=](Database& db, std::mt19937& random) {
           const int p = pick(random, 0, kUsers - 1);
           db.DeleteUserFile(test::Locked(db), db.UserFile(p), p, kUsers);
         },
         [=](State s, std::mt19937& random) {
           s.erase(s.begin() + pick(random, 0, kUsers - 1));
           return s;
         }},
        {"exporting a user",
         [=](Database& db, std::mt19937& random) {
           CopyReplacing(db.UserFile(pick(random, 0, kUsers - 1)), ExportFile(db.AppFolder()));
         },
         [](State s, std::mt19937&) { return s; }},
        {"saving the options", [](Database& db, std::mt19937& random) { WriteOptions(db, {PickMinutes(random)}); },
         [](State s, std::mt19937&) { return s; }},
        {"sealing a user",
         [=](Database& db, std::mt19937& random) {
           SealUserFile(test::Locked(db), db, db.UserFile(pick(random, 0, kUsers - 1)), kCheap);
         },
         [=](State s, std::mt19937& random) {
           return SealedUser(std::move(s), static_cast<std::size_t>(pick(random, 0, kUsers - 1)));
         }},
        {"changing a sealed user's password",
         [=](Database& db, std::mt19937& random) {
           const int u = pick(random, 0, kUsers - 1);
           const auto path = db.UserFile(u);
           ChangeSealedPassword(test::Locked(db), db, path, openSealed(db, u),
                                NewPasswordOf(db.ReadRecord(path, 1).Field(2)), kCheap);
         },
         [=](State s, std::mt19937& random) {
           auto& user = s[static_cast<std::size_t>(pick(random, 0, kUsers - 1))][0];
           user[2] = NewPasswordOf(user[1]);
           return s;
         },
         true},
        {"writing a sealed user classic",
         [=](Database& db, std::mt19937& random) {
           const int u = pick(random, 0, kUsers - 1);
           const auto path = db.UserFile(u);
           WriteClassic(test::Locked(db), db, path,
                        seal::AccountSeal(openSealed(db, u), PasswordOf(db.ReadRecord(path, 1).Field(2))),
                        NewPasswordOf(db.ReadRecord(path, 1).Field(2)));
         },
         [=](State s, std::mt19937& random) {
           auto& user = s[static_cast<std::size_t>(pick(random, 0, kUsers - 1))][0];
           user[2] = NewPasswordOf(user[1]);
           user[3] = "";
           return s;
         },
         true},
    };
  }

  static TempFolder* source_;
  static TempFolder* sealedSource_;  // the same users, sealed
  static State before_;
  static State sealedBefore_;
  static User imported_;
  static std::unordered_map<std::string, User> known_;
  TempFolder app_;
};

TempFolder* Crash::source_ = nullptr;
TempFolder* Crash::sealedSource_ = nullptr;
State Crash::before_;
State Crash::sealedBefore_;
User Crash::imported_;
std::unordered_map<std::string, User> Crash::known_;

int Trials() {
  const char* more = std::getenv("KEYLOFT_CRASH_TRIALS");
  return more ? std::max(1, std::atoi(more)) : 120;
}

TEST_F(Crash, AKilledOperationLeavesEveryUserAsBeforeOrAsAfter) {
  const auto ops = Operations();
  // How long each operation takes here, so that the kills fall across it.
  std::vector<Clock::duration> takes;
  for (const auto& op : ops) {
    Restore(op.onSealedUsers);
    takes.push_back(RunInChild(op, 1, std::nullopt).first);
  }
  std::vector<int> killed(ops.size()), asBefore(ops.size()), leftBehind(ops.size());
  std::mt19937 moments(20261213);
  const int trials = Trials();
  for (int trial = 0; trial < trials; ++trial) {
    const std::size_t o = static_cast<std::size_t>(trial) % ops.size();
    const auto& op = ops[o];
    const auto seed = static_cast<unsigned>(trial);
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        takes[o] * std::uniform_real_distribution<double>(0.0, 1.2)(moments));
    const double micros = std::chrono::duration<double, std::micro>(delay).count();
    SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << op.name << " killed after " << micros << " us");
    Restore(op.onSealedUsers);
    const State& before = op.onSealedUsers ? sealedBefore_ : before_;
    const std::string exportedBefore = ReadBytes(ExportFile(app_.path()));
    killed[o] += RunInChild(op, seed, delay).second;
    std::mt19937 picks(seed);
    const std::string newOptions = OptionsText(PickMinutes(picks));
    // Looked at before the next start, which removes scratch files from the
    // app folder. A scratch file gets its name only once it is whole; only a
    // kill between that and the rename over the target leaves one.
    for (const auto& folder : {app_.path(), ExportFile(app_.path()).parent_path()}) {
      for (const auto& name : TempFileNames(folder)) {
        ++leftBehind[o];
        const std::string bytes = ReadBytes(folder / name);
        EXPECT_TRUE(bytes == newOptions || known_.contains(bytes)) << name << " was named before it was whole";
      }
    }

    const State found = Found();
    std::mt19937 random(seed);
    const State after = op.after(before, random);
    EXPECT_TRUE(found == before || found == after) << "the users are neither as before nor as after";
    asBefore[o] += found == before && found != after;

    const std::string exported = ReadBytes(ExportFile(app_.path()));
    bool exportWhole = exported == exportedBefore;
    for (int u = 0; u < kUsers; ++u)
      exportWhole = exportWhole || exported == ReadBytes(Database(app_.path()).UserFile(u));
    EXPECT_TRUE(exportWhole) << "the exported file is half written";
    const std::string options = ReadBytes(OptionsFile(app_.path()));
    EXPECT_TRUE(options == OptionsText(12) || options == newOptions) << "the options file is half written: " << options;
    if (HasFailure()) break;
  }
  for (std::size_t o = 0; o < ops.size(); ++o) {
    std::cout << ops[o].name << ": killed " << killed[o] << " times while at work, found as before " << asBefore[o]
              << " times, left a scratch file " << leftBehind[o] << " times\n";
    // A scratch file named from its start is there for most of the
    // operation, and two kills in three leave it; the moment between naming
    // and renaming is a small part of it.
    EXPECT_LE(3 * leftBehind[o], killed[o]) << ops[o].name << " leaves scratch files behind";
  }
}

// The next start removes the scratch files that a killed run left in the app
// folder (where scratch files are named from their start, or a kill fell
// between naming one and renaming it); those of a run at work now stay, and
// so do those in a folder of the user's.
TEST_F(Crash, TheNextStartRemovesScratchFilesThatAKilledRunLeftInTheAppFolder) {
  Restore();
  const auto stale = OptionsFile(app_.path()).string() + ".tmp-00112233445566ff";
  const auto fresh = OptionsFile(app_.path()).string() + ".tmp-ffeeddccbbaa9988";
  const auto users = ExportFile(app_.path()).string() + ".tmp-0123456789abcdef";
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& file : {stale, fresh, users}) test::WriteBytes(file, "scratch");
  for (const auto& file : {stale, users}) std::filesystem::last_write_time(file, anHourAgo);
  Database db(app_.path());
  TidyUserFolder(os::InstallationLock(db.DbFolder()), db);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(users));
}

}  // namespace
}  // namespace keyloft
