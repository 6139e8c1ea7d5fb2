#include "accounts/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QTableView>
#include <QToolBar>

#include "accounts/AccountLoad.h"
#include "accounts/LayoutRule.h"
#include "accounts/ui/AccountTableModel.h"
#include "accounts/ui/frmAbout.h"
#include "accounts/ui/frmEdit.h"
#include "accounts/ui/frmNew.h"
#include "platform/qt/OwnedDialog.h"
#include "store/database.h"

namespace keyloft {
namespace {

QAction* AddItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  return action;
}

// The drawn image of one artwork file at toolbar size. Each login makes a
// new account window, so the drawings are kept in Qt's pixmap cache.
QPixmap ToolbarImage(const QString& file) {
  const qreal ratio = qApp->devicePixelRatio();
  const QString key = file + QLatin1Char('@') + QString::number(ratio);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QIcon(file).pixmap(QSize(kToolbarIconSize, kToolbarIconSize), ratio);
    QPixmapCache::insert(key, pixmap);
  }
  return pixmap;
}

QIcon ToolbarIcon(const char* image, bool hasDisabledImage) {
  QIcon icon(ToolbarImage(QStringLiteral(":/artwork/%1.svg").arg(QLatin1String(image))));
  if (hasDisabledImage)
    icon.addPixmap(ToolbarImage(QStringLiteral(":/artwork/%1-disabled.svg").arg(QLatin1String(image))),
                   QIcon::Disabled);
  return icon;
}

}  // namespace

frmMain::frmMain(Database& db, std::int32_t currentUser, UserIdentity identity, Services& services,
                 AccountWindowHooks hooks, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      hooks_(std::move(hooks)),
      user_(db.UserFile(currentUser), std::move(identity)),
      clipboard_(services.clipboard),
      commands_(db, user_, list_, services, clipboard_),
      saves_(db, user_, list_, services),
      secretTimer_(this) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Keyloft"));
  setWindowIcon(QIcon(QStringLiteral(":/artwork/keyloft.svg")));
  resize(kWindowWidth, kWindowHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  list_.AddObserver(*this);
  // The client area below the menu bar: the toolbar along its top and the
  // list below, placed by the layout rule.
  client_ = new QWidget(this);
  setCentralWidget(client_);
  CreateMenus();
  CreateToolbar();
  CreateList();
  client_->installEventFilter(this);

  secretTimer_.setObjectName(QStringLiteral("secretTimer"));
  secretTimer_.setSingleShot(true);
  secretTimer_.setInterval(SecretClipboard::kSecretLifetime);
  connect(&secretTimer_, &QTimer::timeout, this, [this] { clipboard_.ClearIfStillOurs(); });
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { clipboard_.ClearIfStillOurs(); });

  // When the list does not match the file, nothing may be written through
  // it: the user goes back to the login window, once the message is closed.
  const auto goBack = [this] { QTimer::singleShot(0, this, [this] { SwitchUsers(); }); };
  if (LoadAccounts(db, user_, list_, services_))
    user_.WhenChangedElsewhere(goBack);
  else
    goBack();
}

frmMain::~frmMain() {
  clipboard_.ClearIfStillOurs();
  // The list's model watches list_, which goes before the base class deletes
  // the child widgets: they go first, no longer filtered on their way.
  client_->removeEventFilter(this);
  LV->viewport()->removeEventFilter(this);
  delete client_;
  list_.RemoveObserver(*this);
}

void frmMain::CreateMenus() {
  QMenu* mnufile = menuBar()->addMenu(QStringLiteral("&File"));
  mnufile->setObjectName(QStringLiteral("mnufile"));
  connect(AddItem(mnufile, "mnuedituser", "Login Information..."), &QAction::triggered, this,
          [this] { OpenLoginInformation(); });
  mnufile->addSeparator();
  connect(AddItem(mnufile, "mnuswitch", "Switch Users", QKeySequence(Qt::ALT | Qt::Key_Backspace)), &QAction::triggered,
          this, [this] { SwitchUsers(); });
  mnufile->addSeparator();
  connect(AddItem(mnufile, "mnuexit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this,
          [this] { Quit(); });

  mnuaccounts = menuBar()->addMenu(QStringLiteral("&Account"));
  mnuaccounts->setObjectName(QStringLiteral("mnuaccounts"));
  connect(AddItem(mnuaccounts, "mnunew", "New...", QKeySequence(Qt::CTRL | Qt::Key_N)), &QAction::triggered, this,
          [this] { OpenNewAccount(); });
  QAction* mnuedit = AddItem(mnuaccounts, "mnuedit", "Edit...");
  connect(mnuedit, &QAction::triggered, this, [this] { OpenEditAccount(); });
  QAction* mnudelete = AddItem(mnuaccounts, "mnudelete", "Delete...");
  connect(mnudelete, &QAction::triggered, this, [this] { commands_.Delete(); });
  mnuaccounts->addSeparator();
  mnuclipboard = mnuaccounts->addMenu(QStringLiteral("Copy to Clipboard"));
  mnuclipboard->setObjectName(QStringLiteral("mnuclipboard"));
  mnuclipboard->menuAction()->setObjectName(QStringLiteral("mnuclipboard"));
  const std::array<std::tuple<const char*, const char*, Column>, 4> copies = {{
      {"mnuun", "User Name", Column::UserName},
      {"mnupw", "Password", Column::Password},
      {"mnuea", "E-Mail Address", Column::Email},
      {"mnuwb", "Website", Column::Website},
  }};
  for (const auto& [name, caption, column] : copies)
    connect(AddItem(mnuclipboard, name, caption), &QAction::triggered, this, [this, c = column] { CopyField(c); });
  mnuaccounts->addSeparator();
  QAction* mnusendemail = AddItem(mnuaccounts, "mnusendemail", "Send E-Mail...");
  connect(mnusendemail, &QAction::triggered, this, [this] { commands_.SendEmail(); });
  QAction* mnuvistweb = AddItem(mnuaccounts, "mnuvistweb", "Visit Website...", QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(mnuvistweb, &QAction::triggered, this, [this] { commands_.VisitWebsite(); });

  // Passwords are masked in the list until the user reveals them here.
  QMenu* mnuview = menuBar()->addMenu(QStringLiteral("&View"));
  mnuview->setObjectName(QStringLiteral("mnuview"));
  QAction* mnushowpasswords = AddItem(mnuview, "mnushowpasswords", "Show Passwords");
  mnushowpasswords->setCheckable(true);
  connect(mnushowpasswords, &QAction::toggled, this, [this](bool show) { model_->SetShowPasswords(show); });

  QMenu* mnuhelp = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
  connect(AddItem(mnuhelp, "mnuman", "Help Manual (PDF)...", QKeySequence(Qt::CTRL | Qt::Key_H)), &QAction::triggered,
          this, [this] { commands_.OpenPdfManual(); });
  connect(AddItem(mnuhelp, "mnudoc", "Text Manual..."), &QAction::triggered, this,
          [this] { commands_.OpenTextManual(); });
  mnuhelp->addSeparator();
  connect(AddItem(mnuhelp, "mnuwebaddress", "Visit Homepage..."), &QAction::triggered, this,
          [this] { commands_.VisitHomepage(); });
  mnuhelp->addSeparator();
  connect(AddItem(mnuhelp, "mnuabout", "About Keyloft..."), &QAction::triggered, this, [this] { OpenAbout(); });

  rowCommands_[0] = mnuedit;
  rowCommands_[1] = mnudelete;
  rowCommands_[2] = mnuclipboard->menuAction();
  rowCommands_[3] = mnusendemail;
  rowCommands_[4] = mnuvistweb;
}

void frmMain::CreateToolbar() {
  Toolbar1 = new QToolBar(client_);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
  Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar1->setMovable(false);
  Toolbar1->setFloatable(false);

  struct Button {
    int index;
    const char* image;  // empty: a separator
    const char* toolTip;
    bool rowCommand;
    std::function<void()> action;
  };
  const std::array<Button, 10> buttons = {{
      {1, "tb1-new-account", "New Account...", false, [this] { OpenNewAccount(); }},
      {2, "tb2-edit-account", "Edit Account...", true, [this] { OpenEditAccount(); }},
      {3, "tb3-delete-account", "Delete Account...", true, [this] { commands_.Delete(); }},
      {4, "", "", false, {}},
      {5, "tb4-clipboard", "Clipboard", true,
       [this] { mnuclipboard->popup(client_->mapToGlobal(QPoint(kClipboardMenuX, kClipboardMenuY))); }},
      {6, "", "", false, {}},
      {7, "tb5-send-email", "Send E-Mail...", true, [this] { commands_.SendEmail(); }},
      {8, "tb6-visit-website", "Visit Website...", true, [this] { commands_.VisitWebsite(); }},
      {9, "", "", false, {}},
      {10, "tb7-login-information", "Login Information...", false, [this] { OpenLoginInformation(); }},
  }};
  std::size_t next = 5;
  for (const Button& button : buttons) {
    if (*button.image == '\0') {
      Toolbar1->addSeparator();
      continue;
    }
    QAction* action =
        Toolbar1->addAction(ToolbarIcon(button.image, button.rowCommand), QString::fromLatin1(button.toolTip));
    action->setObjectName(QStringLiteral("Button%1").arg(button.index));
    action->setToolTip(QString::fromLatin1(button.toolTip));
    connect(action, &QAction::triggered, this, button.action);
    if (button.rowCommand) rowCommands_[next++] = action;
  }
  for (QAction* command : rowCommands_) command->setEnabled(false);
}

void frmMain::CreateList() {
  // A report list: one line per account, no grid and no row numbers; every
  // row has the same height, so a long list costs no more to lay out.
  LV = new QTableView(client_);
  LV->setObjectName(QStringLiteral("LV"));
  model_ = new AccountTableModel(list_, LV);
  LV->setModel(model_);
  LV->setShowGrid(false);
  LV->setWordWrap(false);
  LV->setCornerButtonEnabled(false);
  LV->verticalHeader()->hide();
  LV->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  LV->verticalHeader()->setDefaultSectionSize(LV->fontMetrics().height() + 4);
  LV->horizontalHeader()->setHighlightSections(false);
  LV->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  LV->setSelectionMode(QAbstractItemView::SingleSelection);
  LV->setSelectionBehavior(QAbstractItemView::SelectRows);
  LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LV->setTabKeyNavigation(false);
  for (std::size_t c = 0; c < kColumnWidths.size(); ++c)
    LV->horizontalHeader()->resizeSection(static_cast<int>(c), kColumnWidths[c]);
  LV->viewport()->installEventFilter(this);

  // A press on a row with any button is an item click; so is a move of the
  // current row by the keyboard or by dragging, so the commands always act on
  // the row the list shows as selected.
  connect(LV, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) { ItemClick(index.row() + 1); });
  connect(LV->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (current.isValid() && !selecting_ && !model_->ChangingRows()) ItemClick(current.row() + 1);
  });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    Toolbar1->setGeometry(0, 0, client_->width(), kToolbarHeight);
    if (const auto geometry = LayoutRule(client_->width(), client_->height()))
      LV->setGeometry(geometry->left, geometry->top, geometry->width, geometry->height);
  } else if (watched == LV->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (gate_.DBLClick(DoubleClickGate::Clock::now())) {
      OpenEditAccount();
      return true;
    }
  } else if (watched == LV->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) mnuaccounts->popup(mouse->globalPosition().toPoint());
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::RowCommandsChanged(bool enabled) {
  for (QAction* command : rowCommands_) command->setEnabled(enabled);
}

void frmMain::SelectedRowChanged(int r) {
  const QModelIndex index = model_->index(r - 1, 0);
  if (!index.isValid() || LV->currentIndex().row() == index.row()) return;
  selecting_ = true;
  LV->setCurrentIndex(index);
  selecting_ = false;
}

void frmMain::ItemClick(int r) {
  gate_.ItemClicked(DoubleClickGate::Clock::now());
  list_.ItemClick(r);
}

void frmMain::OpenNewAccount() { ShowOverDisabledOwner(new frmNew(saves_), this); }

void frmMain::OpenEditAccount() {
  const int row = list_.SelectedRow();
  if (const auto stored = saves_.ReadForEdit(row)) ShowOverDisabledOwner(new frmEdit(saves_, row, *stored), this);
}

void frmMain::OpenAbout() { ShowOverDisabledOwner(new frmAbout(services_.shell), this); }

void frmMain::OpenLoginInformation() {
  if (QDialog* dialog = hooks_.loginInformation ? hooks_.loginInformation(user_) : nullptr)
    ShowOverDisabledOwner(dialog, this);
}

void frmMain::CopyField(Column column) {
  if (commands_.Copy(column)) secretTimer_.start();
}

void frmMain::SwitchUsers() {
  if (hooks_.switchUsers) hooks_.switchUsers();
  close();
}

void frmMain::Quit() {
  clipboard_.ClearIfStillOurs();
  QApplication::quit();
}

}  // namespace keyloft
