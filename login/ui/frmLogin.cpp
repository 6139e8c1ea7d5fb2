#include "login/ui/frmLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QVBoxLayout>

#include "artwork/Bitmaps.h"
#include "login/Login.h"
#include "login/UserManagement.h"
#include "login/UserRecord.h"
#include "login/ui/ElidedComboBox.h"
#include "login/ui/ListPopupStyle.h"
#include "login/ui/frmNewuser.h"
#include "platform/Version.h"
#include "platform/qt/LengthNote.h"
#include "platform/qt/OwnedDialog.h"

namespace keyloft {
namespace {

// The rows the user list shows at once when it opens.
constexpr int kVisibleUsers = 12;
// The characters of a name that the closed list shows.
constexpr int kShownNameLength = 24;
// How long the mouse must have been over the hint icon before the hint shows.
constexpr std::chrono::milliseconds kHintDelay{700};

// A label that shows the picture `name` at its own size.
QLabel* Picture(const char* objectName, const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(objectName));
  const QPixmap picture = PictureBitmap(name, label->devicePixelRatio());
  label->setPixmap(picture);
  label->setFixedSize(picture.deviceIndependentSize().toSize());
  return label;
}

}  // namespace

frmLogin::frmLogin(Database& db, Services& services, WrongPasswordDelay& wrongPasswords, LoggedIn loggedIn)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      context_{db, services, wrongPasswords},
      loggedIn_(std::move(loggedIn)) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("User Login"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* banner = Picture("Image1", QStringLiteral("banner"), this);
  auto* userNameLabel = new QLabel(QStringLiteral("User Name:"), this);
  userNameLabel->setObjectName(QStringLiteral("Label2"));
  cmbUsers_ = new ElidedComboBox(this);
  cmbUsers_->setObjectName(QStringLiteral("cmbUsers"));
  // A long list opens as a scrolling list of a few rows below the box, not
  // as a popup as high as the screen, which some styles would give.
  cmbUsers_->setMaxVisibleItems(kVisibleUsers);
  auto* listPopup = new ListPopupStyle;
  listPopup->setParent(cmbUsers_);
  cmbUsers_->setStyle(listPopup);
  // The box is as wide as kShownNameLength characters, whatever the names:
  // sizing it to the longest one would measure every name of the list, which
  // with a thousand users costs more than the rest of the window.
  cmbUsers_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbUsers_->setMinimumContentsLength(kShownNameLength);
  // The names as one list of strings, not an item object each.
  userNames_ = new QStringListModel(cmbUsers_);
  cmbUsers_->setModel(userNames_);
  auto* passwordLabel = new QLabel(QStringLiteral("Password:"), this);
  passwordLabel->setObjectName(QStringLiteral("Label3"));
  txtPassword_ = new QLineEdit(this);
  txtPassword_->setObjectName(QStringLiteral("txtPassword"));
  txtPassword_->setEchoMode(QLineEdit::Password);
  txtPassword_->setMaxLength(kMaxUserPasswordLength);
  hintPicture_ = Picture("Image2", QStringLiteral("hint"), this);
  cmdManage_ = new QPushButton(QStringLiteral("Manage Users"), this);
  cmdManage_->setObjectName(QStringLiteral("cmdManage"));
  auto* cmdLogin = new QPushButton(QStringLiteral("Login"), this);
  cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
  auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
  closeButton->setObjectName(QStringLiteral("Command2"));
  auto* versionLabel = new QLabel(QString::fromLatin1(kVersionLine), this);
  versionLabel->setObjectName(QStringLiteral("Label1"));
  versionLabel->setEnabled(false);

  mnufile_ = new QMenu(QStringLiteral("&File"), this);
  mnufile_->setObjectName(QStringLiteral("mnufile"));
  auto* mnunew = mnufile_->addAction(QStringLiteral("New..."));
  mnunew->setObjectName(QStringLiteral("mnunew"));
  mnudel_ = mnufile_->addAction(QStringLiteral("Delete..."));
  mnudel_->setObjectName(QStringLiteral("mnudel"));
  mnufile_->addSeparator();
  auto* mnuimport = mnufile_->addAction(QStringLiteral("Import..."));
  mnuimport->setObjectName(QStringLiteral("mnuimport"));
  mnuexport_ = mnufile_->addAction(QStringLiteral("Export..."));
  mnuexport_->setObjectName(QStringLiteral("mnuexport"));

  auto* fields = new QGridLayout;
  fields->addWidget(userNameLabel, 0, 0);
  fields->addWidget(cmbUsers_, 0, 1, 1, 2);
  fields->addWidget(passwordLabel, 1, 0);
  fields->addWidget(txtPassword_, 1, 1);
  fields->addWidget(hintPicture_, 1, 2);
  fields->addWidget(MakeLengthNote(txtPassword_, this), 2, 1);
  fields->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdManage_);
  buttons->addStretch();
  buttons->addWidget(cmdLogin);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(banner, 0, Qt::AlignHCenter);
  layout->addSpacing(4);
  layout->addLayout(fields);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  layout->addWidget(versionLabel);

  connect(cmbUsers_, &QComboBox::currentIndexChanged, this, [this](int index) { context_.list.Select(index); });
  connect(txtPassword_, &QLineEdit::returnPressed, this, &frmLogin::LoginNow);
  connect(cmdLogin, &QPushButton::clicked, this, &frmLogin::LoginNow);
  connect(closeButton, &QPushButton::clicked, this, [] { QApplication::exit(0); });
  connect(cmdManage_, &QPushButton::clicked, this,
          [this] { mnufile_->popup(cmdManage_->mapToGlobal(cmdManage_->rect().bottomLeft())); });
  connect(mnunew, &QAction::triggered, this, &frmLogin::OpenNewUser);
  connect(mnudel_, &QAction::triggered, this, &frmLogin::DeleteSelectedUser);
  connect(mnuimport, &QAction::triggered, this, [this] { ImportUser(context_, [this] { ShowUsers(); }); });
  connect(mnuexport_, &QAction::triggered, this, [this] {
    ExportUser(context_);
    ShowUsers();
  });
}

bool frmLogin::Load() {
  hintIcon_ = new HintIcon(this, hintPicture_, tooltips_, kHintDelay, [this] { return SelectedHint(context_); });
  if (!StartUp(context_, *DesktopRegistry())) return false;
  ShowUsers();
  // A returning user types the password and presses Enter.
  if (!context_.list.holdsPlaceholder()) txtPassword_->setFocus();
  adjustSize();
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  return true;
}

void frmLogin::ShowUsers() {
  const UserList& list = context_.list;
  const QSignalBlocker block(cmbUsers_);
  // All names in one change: the box then lays itself out once, not once per user.
  QStringList names;
  names.reserve(static_cast<qsizetype>(list.entries().size()));
  for (const auto& name : list.entries()) names.append(QString::fromStdString(name));
  userNames_->setStringList(names);
  cmbUsers_->setCurrentIndex(list.selected());
  mnudel_->setEnabled(list.deleteAndExportEnabled());
  mnuexport_->setEnabled(list.deleteAndExportEnabled());
}

void frmLogin::LoginNow() {
  LoginOutcome outcome = keyloft::LoginNow(context_, txtPassword_->text().toStdString());
  switch (outcome.kind) {
    case LoginOutcome::Kind::NoUser: txtPassword_->clear(); break;
    case LoginOutcome::Kind::WrongPassword:
      txtPassword_->selectAll();
      txtPassword_->setFocus();
      break;
    case LoginOutcome::Kind::Refused: break;
    case LoginOutcome::Kind::ChangedElsewhere: ShowUsers(); break;
    case LoginOutcome::Kind::LoggedIn:
      loggedIn_(outcome.user, outcome.identity, std::move(outcome.seal));
      close();
      break;
  }
}

void frmLogin::OpenNewUser() {
  ShowOverDisabledOwner(new frmNewuser(context_), this, [this] {
    ShowUsers();
    activateWindow();
    txtPassword_->setFocus();
  });
}

void frmLogin::DeleteSelectedUser() {
  switch (DeleteUser(context_, txtPassword_->text().toStdString())) {
    case DeleteOutcome::WrongPassword: txtPassword_->setFocus(); break;
    case DeleteOutcome::Kept: break;
    case DeleteOutcome::ChangedElsewhere: ShowUsers(); break;
    case DeleteOutcome::Deleted:
      txtPassword_->clear();
      ShowUsers();
      if (!context_.list.holdsPlaceholder()) txtPassword_->setFocus();
      break;
  }
}

}  // namespace keyloft
