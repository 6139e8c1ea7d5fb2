// Draws the login window, its user list, its hint balloon and the two user
// dialogs (Login Information classic and sealed) offscreen into PNG files,
// so they can be looked at without a display; the file type it registers
// goes to a temporary home:
//
//   render_login_windows OUTPUT-FOLDER
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "login/ui/frmEditUser.h"
#include "login/ui/frmLogin.h"
#include "platform/qt/OwnedDialog.h"
#include "store/database.h"
#include "tests/fakes/FakeServices.h"
#include "tests/support/AppFolder.h"
#include "tests/support/Locked.h"
#include "tests/support/Render.h"
#include "tests/support/TempHome.h"

namespace {

using keyloft::frmLogin;
using keyloft::test::SavePng;

// The static delay object outlives every window this program opens, and the login callback ignores
// its arguments, so a login here opens nothing.
frmLogin* OpenLogin(keyloft::Database& db, keyloft::test::FakeServices& fakes) {
  static keyloft::WrongPasswordDelay wrongPasswords;
  auto* login = new frmLogin(db, fakes.services, wrongPasswords,
                             [](std::int32_t, const keyloft::UserIdentity&, keyloft::seal::AccountSeal&&) {});
  login->Load();
  login->show();
  return login;
}

}  // namespace

int main(int argc, char** argv) {
  // Created before QApplication, so the temporary home is in place for everything that follows.
  keyloft::test::TempHome home;
  // The final 0 keeps any platform already set in the environment; the variable has to be set
  // before QApplication is constructed to have any effect.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // The argument count is checked after QApplication, because QApplication takes argc by reference
  // and removes the Qt options it understands.
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_login_windows OUTPUT-FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  // Creates the output folder if it is missing, before any PNG is saved into it.
  std::filesystem::create_directories(argv[1]);

  keyloft::test::AppFolder folder;
  keyloft::Database db(folder.path());
  keyloft::test::FakeServices fakes;

  // Rendered before the db folder exists, so the window shows no users.
  frmLogin* empty = OpenLogin(db, fakes);
  SavePng(empty, out, "login-no-users");
  delete empty;

  // The db folder must exist before WriteRecord can put the 40 user files into it.
  std::filesystem::create_directories(db.DbFolder());
  // The last user, preselected, has a name too long for the closed box.
  for (int i = 0; i < 40; ++i)
    db.WriteRecord(keyloft::test::Locked(db),
                   {"The name of my first dog, then the year we moved",
                    i == 39 ? "Maximiliane Wilhelmina Featherstonehaugh-Cholmondeley" : "user " + std::to_string(i),
                    "secret", "", "", ""},
                   db.UserFile(i), 0);
  frmLogin* login = OpenLogin(db, fakes);
  // Typing into whatever has focus right after opening shows where the text lands.
  QTest::keyClicks(login->focusWidget(), "typed at once");
  SavePng(login, out, "login");
  auto* users = login->findChild<QComboBox*>(QStringLiteral("cmbUsers"));
  // The open list is a top-level window of its own, so that window is rendered rather than the
  // combo box.
  users->showPopup();
  SavePng(users->view()->window(), out, "login-user-list");
  users->hidePopup();

  auto* icon = login->findChild<QLabel*>(QStringLiteral("Image2"));
  QTest::mouseMove(icon);
  QTest::mouseClick(icon, Qt::LeftButton);
  QWidget* balloon = nullptr;
  // Polls up to 50 times at 20 ms, about one second in all, for a visible top-level widget named
  // BalloonTip; if none appears the program exits with 1.
  for (int wait = 0; wait < 50 && balloon == nullptr; ++wait) {
    QTest::qWait(20);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("BalloonTip") && w->isVisible()) balloon = w;
  }
  if (balloon == nullptr) {
    std::fprintf(stderr, "no hint balloon shown\n");
    return 1;
  }
  const QString path = out + QStringLiteral("/login-hint.png");
  // WindowWithPopup puts the login window and the balloon into one image, which is saved and its
  // path printed directly rather than through SavePng.
  keyloft::test::WindowWithPopup(login, balloon).save(path);
  std::printf("%s\n", qPrintable(path));

  // The mnunew action opens frmNewuser as a child of the login window, which is why findChild can
  // reach it.
  login->findChild<QAction*>(QStringLiteral("mnunew"))->trigger();
  auto* newUser = login->findChild<QDialog*>(QStringLiteral("frmNewuser"));
  const char* typed[] = {"zoe", " with blanks ", " with blanks", "a hint"};
  // txtNew0 to txtNew3 receive the typed texts in order, blanks included.
  for (int i = 0; i < 4; ++i)
    newUser->findChild<QLineEdit*>(QStringLiteral("txtNew%1").arg(i))->setText(QString::fromLatin1(typed[i]));
  SavePng(newUser, out, "new-user");
  newUser->findChild<QAction*>(QStringLiteral("RevealPassword"))->trigger();
  SavePng(newUser, out, "new-user-shown");
  newUser->close();
  // Lets the closed dialog finish handling its events before the next window is built.
  QApplication::processEvents();

  // accountWindow is shown so that it can serve as the owner window passed to
  // ShowOverDisabledOwner.
  QWidget accountWindow;
  accountWindow.show();
  // User 0 is the first of the 40 written above, opened with its identity as read at this moment.
  keyloft::ShownUserFile user(db.UserFile(0), keyloft::UserIdentity::Read(db.UserFile(0)));
  auto* editUser = keyloft::frmEditUser::Create(db, fakes.services, user);
  keyloft::ShowOverDisabledOwner(editUser, &accountWindow);
  SavePng(editUser, out, "edit-user");
  editUser->findChild<QAction*>(QStringLiteral("RevealPassword"))->trigger();
  SavePng(editUser, out, "edit-user-shown");
  editUser->findChild<QAction*>(QStringLiteral("RevealPassword"))->trigger();
  editUser->findChild<QPushButton*>(QStringLiteral("cmdSeal"))->click();
  SavePng(editUser, out, "edit-user-sealed");
  // A 100-character password shows how the field looks when it is full.
  editUser->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QString(100, QLatin1Char('x')));
  SavePng(editUser, out, "edit-user-full-password");
  editUser->close();
  // Deleting the login window also deletes the dialogs created as its children; the final
  // processEvents handles any deletions still queued.
  delete login;
  QApplication::processEvents();
  return 0;
}
