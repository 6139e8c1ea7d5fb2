// The account window of a user with 10,000 accounts, as a user feels it:
// each command timed from the user's last press until the window has drawn
// its result (goal: under 100 ms; a key press in the find box: under 16 ms,
// one frame).
//   AddAccount     "Save Account" in the filled new-account dialog
//   EditAccount    "OK" in the edit dialog of row 1, with a new title
//   DeleteAccount  "Delete..." on row 1, the question answered Yes
//   CopyPassword   "Copy to Clipboard > Password" on row 1, until the
//                  clipboard holds it (nothing is drawn)
//   FindKeyPress   typing and erasing find texts one key press at a time;
//                  the slowest key press is the counter slowest_ms
// The list counts as drawn once it has painted; the rest of that paint of
// the window comes with it. Each benchmark has a window of its own on a fresh
// copy of one user file, and before each command that reads or writes the
// file, the file is put in the page-cache state of ReadIntoPageCache.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/Drawn.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "accounts/ui/frmMain.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtServices.h"
#include "store/database.h"

namespace {

using keyloft::Database;
using keyloft::bench::DoUntilDrawn;
using keyloft::bench::ReadIntoPageCache;
using keyloft::bench::SecondsOf;
namespace fs = std::filesystem;

constexpr int kAccounts = 10'000;

// Answers every question Yes, as a user who deletes an account does, and
// keeps any other message, which no command here should show.
class YesToQuestions : public keyloft::MessageBox {
 public:
  Answer Show(const std::string& text, const std::string&, Buttons buttons) override {
    if (buttons == Buttons::YesNo) return Answer::Yes;
    told.push_back(text);
    return Answer::Ok;
  }
  std::vector<std::string> told;
};

struct Fixture {
  Fixture() : folder(fs::temp_directory_path() / "keyloft-account-bench"), db(folder) {
    fs::remove_all(folder);
    fs::create_directories(db.DbFolder());
    original = folder / "original";
    keyloft::bench::WriteUserFileWithAccounts(db, original, kAccounts);
  }
  ~Fixture() { fs::remove_all(folder); }

  fs::path folder;
  Database db;
  fs::path original;
  keyloft::QtServices desktop;
  YesToQuestions questions;
  keyloft::Services services{questions,
                             desktop.services().files,
                             desktop.services().waitCursor,
                             desktop.services().clipboard,
                             desktop.services().shell,
                             desktop.services().programs,
                             desktop.services().background};
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The account window of user 0, on a fresh copy of the user file, drawn.
class AccountWindow {
 public:
  explicit AccountWindow(Fixture& f) : file_(f.db.UserFile(0)) {
    fs::copy_file(f.original, file_, fs::copy_options::overwrite_existing);
    window_ = new keyloft::frmMain(f.db, 0, keyloft::UserIdentity::Read(file_), {}, f.services,
                                   {[](keyloft::ShownUserFile&) -> QDialog* { return nullptr; }, [] {}});
    list_ = window_->findChild<QTableView*>(QStringLiteral("LV"));
    DoUntilDrawn([&] { window_->show(); }, ListDrawn());
  }
  ~AccountWindow() {
    delete window_;
    QApplication::processEvents();
  }

  const fs::path& File() const { return file_; }
  QWidget& Window() const { return *window_; }
  int Rows() const { return list_->model()->rowCount(); }
  QString Cell(int row, int column) const { return list_->model()->index(row - 1, column).data().toString(); }

  // Picks row r, as a click on it does.
  void Pick(int r) {
    list_->setCurrentIndex(list_->model()->index(r - 1, 0));
    QApplication::processEvents();
  }
  void Trigger(const char* item) { window_->findChild<QAction*>(QLatin1String(item))->trigger(); }

  // Runs the command, then the window until its list is drawn; the seconds
  // that took, or a negative number when the list was not drawn.
  double SecondsUntilDrawn(const std::function<void()>& command) {
    bool drawn = false;
    const double seconds = SecondsOf([&] { drawn = DoUntilDrawn(command, ListDrawn()); });
    return drawn ? seconds : -1;
  }

  // Opens a dialog with the menu item and gives it once it is drawn.
  QWidget* OpenDialog(const char* item, const char* dialog) {
    QWidget* opened = nullptr;
    DoUntilDrawn([&] { Trigger(item); },
                 [&](const QWidget& painted) {
                   if (painted.window()->objectName() != QLatin1String(dialog)) return false;
                   opened = painted.window();
                   return true;
                 });
    return opened;
  }

 private:
  keyloft::bench::DrawnWidget ListDrawn() const {
    return [this](const QWidget& painted) { return keyloft::bench::ListShownBy(painted, "LV") == list_; };
  }

  fs::path file_;
  keyloft::frmMain* window_ = nullptr;
  QTableView* list_ = nullptr;
};

// Records the time of an iteration, or ends the benchmark with `failure`.
bool Record(benchmark::State& state, double seconds, bool ok, const char* failure) {
  if (seconds < 0 || !ok || !Shared().questions.told.empty()) {
    state.SkipWithError(Shared().questions.told.empty() ? failure : Shared().questions.told.front().c_str());
    return false;
  }
  state.SetIterationTime(seconds);
  return true;
}

void AddAccount(benchmark::State& state) {
  AccountWindow window(Shared());
  for (auto _ : state) {
    const int rows = window.Rows();
    ReadIntoPageCache(window.File());
    QWidget* dialog = window.OpenDialog("mnunew", "frmNew");
    if (dialog == nullptr) {
      state.SkipWithError("the new-account dialog did not open");
      break;
    }
    const QString n = QString::number(rows + 1);
    const std::array<QString, 5> texts = {"Account " + n, "user" + n + "@example.org", "p4ssw0rd-" + n,
                                          "mail" + n + "@example.org", "https://site" + n + ".example.org"};
    for (std::size_t i = 0; i < texts.size(); ++i)
      dialog->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i + 1))->setText(texts[i]);
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("Command2"));
    const double seconds = window.SecondsUntilDrawn([&] { save->click(); });
    if (!Record(state, seconds, window.Rows() == rows + 1, "the new account was not listed")) break;
  }
}

void EditAccount(benchmark::State& state) {
  AccountWindow window(Shared());
  int edits = 0;
  for (auto _ : state) {
    window.Pick(1);
    ReadIntoPageCache(window.File());
    QWidget* dialog = window.OpenDialog("mnuedit", "frmEdit");
    if (dialog == nullptr) {
      state.SkipWithError("the edit dialog did not open");
      break;
    }
    const QString title = QStringLiteral("Account 1, edit %1").arg(++edits);
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(title);
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Command2"));
    const double seconds = window.SecondsUntilDrawn([&] { ok->click(); });
    if (!Record(state, seconds, window.Cell(1, 0) == title, "the edited title was not listed")) break;
  }
}

void DeleteAccount(benchmark::State& state) {
  AccountWindow window(Shared());
  for (auto _ : state) {
    const int rows = window.Rows();
    window.Pick(1);
    ReadIntoPageCache(window.File());
    const double seconds = window.SecondsUntilDrawn([&] { window.Trigger("mnudelete"); });
    if (!Record(state, seconds, window.Rows() == rows - 1, "the account was not deleted")) break;
  }
}

void CopyPassword(benchmark::State& state) {
  AccountWindow window(Shared());
  window.Pick(1);
  for (auto _ : state) {
    QApplication::clipboard()->clear();
    const double seconds = SecondsOf([&] { window.Trigger("mnupw"); });
    if (!Record(state, seconds, QApplication::clipboard()->text() == QLatin1String("p4ssw0rd-7919"),
                "the password did not reach the clipboard"))
      break;
  }
}

// Typing and erasing two find texts, one key press at a time; each text
// and the number of accounts it shows.
struct KeyPress {
  const char* text;
  int shown;
};
constexpr std::array<KeyPress, 18> kKeyPresses = {{
    {"s", kAccounts},
    {"si", kAccounts},
    {"sit", kAccounts},
    {"site", kAccounts},
    {"site4", 1'111},
    {"site42", 111},
    {"site4", 1'111},
    {"site", kAccounts},
    {"sit", kAccounts},
    {"si", kAccounts},
    {"s", kAccounts},
    {"", kAccounts},
    {"M", kAccounts},
    {"MA", kAccounts},
    {"MAI", kAccounts},
    {"MAIL", kAccounts},
    {"MAIL7", 1'111},
    {"", kAccounts},
}};

void FindKeyPress(benchmark::State& state) {
  AccountWindow window(Shared());
  auto* findBox = window.Window().findChild<QLineEdit*>(QStringLiteral("txtFind"));
  std::size_t next = 0;
  double slowest = 0;
  for (auto _ : state) {
    const KeyPress& press = kKeyPresses[next];
    next = (next + 1) % kKeyPresses.size();
    const double seconds = window.SecondsUntilDrawn([&] { findBox->setText(QString::fromLatin1(press.text)); });
    if (!Record(state, seconds, window.Rows() == press.shown, "the list shows other accounts")) break;
    slowest = std::max(slowest, seconds * 1e3);
  }
  state.counters["slowest_ms"] = slowest;
}

BENCHMARK(AddAccount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(EditAccount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(DeleteAccount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(CopyPassword)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(FindKeyPress)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5 * kKeyPresses.size())
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  keyloft::bench::KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
