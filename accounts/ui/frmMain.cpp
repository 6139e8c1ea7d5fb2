#include "accounts/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <tuple>

#include "accounts/AccountLoad.h"
#include "accounts/LayoutRule.h"
#include "accounts/Options.h"
#include "accounts/ShownLoginPassword.h"
#include "accounts/ui/AccountTableModel.h"
#include "accounts/ui/CellDelegate.h"
#include "accounts/ui/CsvImportPreview.h"
#include "accounts/ui/LockTriggers.h"
#include "accounts/ui/SealNotice.h"
#include "accounts/ui/frmAbout.h"
#include "accounts/ui/frmCheck.h"
#include "accounts/ui/frmEdit.h"
#include "accounts/ui/frmNew.h"
#include "accounts/ui/frmOptions.h"
#include "login/SealNow.h"
#include "platform/qt/OwnedDialog.h"
#include "platform/qt/QtMessageBox.h"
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

frmMain::frmMain(Database& db, std::int32_t currentUser, UserIdentity identity, seal::AccountSeal seal,
                 Services& services, AccountWindowHooks hooks, QWidget* parent)
    : QMainWindow(parent),
      db_(db),
      services_(services),
      hooks_(std::move(hooks)),
      user_(db.UserFile(currentUser), std::move(identity), std::move(seal)),
      clipboard_(services.clipboard),
      commands_(db, user_, list_, services, clipboard_),
      saves_(db, user_, list_, services),
      transfers_(db, user_, list_, services),
      secretTimer_(this) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Keyloft"));
  resize(kWindowWidth, kWindowHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  filter_.AddObserver(*this);
  // The client area below the menu bar: the toolbar along its top and the
  // list below, placed by the layout rule.
  client_ = new QWidget(this);
  setCentralWidget(client_);
  CreateMenus();
  CreateAccountCommands();
  CreateList();
  CreateFindBox();
  CreateCheckItem();
  CreateSealNotice();
  client_->installEventFilter(this);

  secretTimer_.setObjectName(QStringLiteral("secretTimer"));
  secretTimer_.setSingleShot(true);
  secretTimer_.setInterval(SecretClipboard::kSecretLifetime);
  connect(&secretTimer_, &QTimer::timeout, this, [this] { clipboard_.ClearIfStillOurs(); });
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { clipboard_.ClearIfStillOurs(); });
  lockTriggers_ = new LockTriggers(*this, ReadOptions(db.AppFolder()).lockMinutes, [this] { Lock(); });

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
  list_.WipeTexts();
  // The list's model watches list_, which goes before the base class deletes
  // the child widgets: they go first, no longer filtered on their way.
  client_->removeEventFilter(this);
  accountTable_->viewport()->removeEventFilter(this);
  delete client_;
  filter_.RemoveObserver(*this);
}

void frmMain::CreateMenus() {
  QMenu* mnufile = menuBar()->addMenu(QStringLiteral("&File"));
  mnufile->setObjectName(QStringLiteral("mnufile"));
  connect(AddItem(mnufile, "mnuedituser", "Login Information..."), &QAction::triggered, this,
          [this] { OpenLoginInformation(); });
  connect(AddItem(mnufile, "mnuoptions", "Options..."), &QAction::triggered, this, [this] { OpenOptions(); });
  mnufile->addSeparator();
  connect(AddItem(mnufile, "mnuimportcsv", "Import Accounts from CSV..."), &QAction::triggered, this,
          [this] { ImportCsv(); });
  connect(AddItem(mnufile, "mnuexportcsv", "Export Accounts to CSV..."), &QAction::triggered, this,
          [this] { transfers_.Export(); });
  mnufile->addSeparator();
  connect(AddItem(mnufile, "mnulock", "Lock", QKeySequence(Qt::CTRL | Qt::Key_L)), &QAction::triggered, this,
          [this] { Lock(); });
  connect(AddItem(mnufile, "mnuswitch", "Switch Users", QKeySequence(Qt::ALT | Qt::Key_Backspace)), &QAction::triggered,
          this, [this] { SwitchUsers(); });
  mnufile->addSeparator();
  connect(AddItem(mnufile, "mnuexit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this,
          [this] { Quit(); });

  // Filled together with the toolbar, whose buttons follow its items.
  mnuaccounts_ = menuBar()->addMenu(QStringLiteral("&Account"));
  mnuaccounts_->setObjectName(QStringLiteral("mnuaccounts"));
  mnuclipboard_ = new QMenu(QStringLiteral("Copy to Clipboard"), this);
  mnuclipboard_->setObjectName(QStringLiteral("mnuclipboard"));
  const std::array<std::tuple<const char*, const char*, Column>, 4> copies = {{
      {"mnuun", "User Name", Column::UserName},
      {"mnupw", "Password", Column::Password},
      {"mnuea", "E-Mail Address", Column::Email},
      {"mnuwb", "Website", Column::Website},
  }};
  for (const auto& [name, caption, column] : copies)
    connect(AddItem(mnuclipboard_, name, caption), &QAction::triggered, this, [this, c = column] { CopyField(c); });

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
}

void frmMain::CreateAccountCommands() {
  toolbar_ = new QToolBar(client_);
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  int buttons = 0;
  auto addButton = [&](const char* image, const char* toolTip, bool hasDisabledImage) {
    QAction* button = toolbar_->addAction(ToolbarIcon(image, hasDisabledImage), QString::fromLatin1(toolTip));
    button->setObjectName(QStringLiteral("Button%1").arg(++buttons));
    button->setToolTip(QString::fromLatin1(toolTip));
    return button;
  };
  auto addSeparator = [&] {
    toolbar_->addSeparator();
    ++buttons;
  };

  // The Account menu and the toolbar's first eight buttons, in one order.
  // A row command acts on SelectedRow; its button has a disabled image.
  struct Command {
    const char* menuItem;  // nullptr: a separator in the menu and on the toolbar
    const char* caption;
    const char* image;
    const char* toolTip;
    bool rowCommand;
    std::function<void()> run;
    QKeySequence shortcut = {};
    QMenu* submenu = nullptr;  // the item opens it, with its own title, and the button pops it up
  };
  const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
  const auto popUpClipboard = [this] {
    mnuclipboard_->popup(client_->mapToGlobal(QPoint(kClipboardMenuX, kClipboardMenuY)));
  };
  const Command commands[] = {
      {"mnunew", "New...", "tb1-new-account", "New Account...", false, [this] { OpenNewAccount(); }, ctrl(Qt::Key_N)},
      {"mnuedit", "Edit...", "tb2-edit-account", "Edit Account...", true, [this] { OpenEditAccount(); }},
      {"mnudelete", "Delete...", "tb3-delete-account", "Delete Account...", true, [this] { commands_.Delete(); }},
      {},
      {"mnuclipboard", nullptr, "tb4-clipboard", "Clipboard", true, popUpClipboard, {}, mnuclipboard_},
      {},
      {"mnusendemail", "Send E-Mail...", "tb5-send-email", "Send E-Mail...", true, [this] { commands_.SendEmail(); }},
      {"mnuvistweb", "Visit Website...", "tb6-visit-website", "Visit Website...", true,
       [this] { commands_.VisitWebsite(); }, ctrl(Qt::Key_W)},
  };
  for (const Command& command : commands) {
    if (command.menuItem == nullptr) {
      mnuaccounts_->addSeparator();
      addSeparator();
      continue;
    }
    QAction* item = nullptr;
    if (command.submenu) {
      item = mnuaccounts_->addMenu(command.submenu);
      item->setObjectName(QString::fromLatin1(command.menuItem));
    } else {
      item = AddItem(mnuaccounts_, command.menuItem, command.caption, command.shortcut);
      connect(item, &QAction::triggered, this, command.run);
    }
    QAction* button = addButton(command.image, command.toolTip, command.rowCommand);
    connect(button, &QAction::triggered, this, command.run);
    if (command.rowCommand) rowCommands_.insert(rowCommands_.end(), {item, button});
  }
  addSeparator();
  connect(addButton("tb7-login-information", "Login Information...", false), &QAction::triggered, this,
          [this] { OpenLoginInformation(); });
  for (QAction* command : rowCommands_) command->setEnabled(false);
}

void frmMain::CreateList() {
  // A report list: one line per account, no grid and no row numbers; every
  // row has the same height, so a long list costs no more to lay out.
  accountTable_ = new QTableView(client_);
  accountTable_->setObjectName(QStringLiteral("LV"));
  model_ = new AccountTableModel(list_, filter_, accountTable_);
  accountTable_->setModel(model_);
  accountTable_->setItemDelegate(new CellDelegate(accountTable_));
  accountTable_->setShowGrid(false);
  accountTable_->setWordWrap(false);
  accountTable_->setCornerButtonEnabled(false);
  accountTable_->verticalHeader()->hide();
  accountTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  accountTable_->verticalHeader()->setDefaultSectionSize(accountTable_->fontMetrics().height() + 4);
  accountTable_->horizontalHeader()->setHighlightSections(false);
  accountTable_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  accountTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  accountTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  accountTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  accountTable_->setTabKeyNavigation(false);
  for (std::size_t c = 0; c < kColumnWidths.size(); ++c)
    accountTable_->horizontalHeader()->resizeSection(static_cast<int>(c), kColumnWidths[c]);
  accountTable_->viewport()->installEventFilter(this);
  // Enter on the picked row opens it, as a double-click does.
  auto* editByKey = new QAction(accountTable_);
  editByKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  editByKey->setShortcutContext(Qt::WidgetShortcut);
  accountTable_->addAction(editByKey);
  connect(editByKey, &QAction::triggered, this, [this] {
    if (filter_.RowCommandsEnabled()) OpenEditAccount();
  });

  // A press on a row with any button is an item click; so is a move of the
  // current row by the keyboard or by dragging, so the commands always act on
  // the row the list shows as selected.
  connect(accountTable_, &QAbstractItemView::pressed, this,
          [this](const QModelIndex& index) { ItemClick(filter_.ListRow(index.row() + 1)); });
  connect(accountTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid() && !selecting_ && !model_->ChangingRows())
              ItemClick(filter_.ListRow(current.row() + 1));
          });
  // The view also changes the highlight by itself, as on a click on the
  // blank area below the rows, which is no item click: the highlight goes
  // back. A move of the current row selects the new row before it tells of
  // the move, which then counts as an item click.
  connect(accountTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!selecting_ && !model_->ChangingRows() && accountTable_->currentIndex() == HighlightedIndex())
      ShowSelectedRow();
  });
}

void frmMain::CreateFindBox() {
  findBox_ = new QLineEdit(client_);
  findBox_->setObjectName(QStringLiteral("txtFind"));
  findBox_->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
  findBox_->setClearButtonEnabled(true);
  connect(findBox_, &QLineEdit::textChanged, this,
          [this](const QString& text) { filter_.SetText(text.toStdString()); });
  // The window opens with the list in the focus. Tab goes on from the box
  // to the list, and so does the Down key, which picks the first account
  // shown when none is picked yet.
  QWidget::setTabOrder(findBox_, accountTable_);
  accountTable_->setFocus();
  const auto addKey = [this](const QKeySequence& key, auto run) {
    auto* action = new QAction(findBox_);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    findBox_->addAction(action);
    connect(action, &QAction::triggered, this, run);
  };
  addKey(Qt::Key_Escape, [this] { findBox_->clear(); });
  addKey(Qt::Key_Down, [this] {
    accountTable_->setFocus(Qt::TabFocusReason);
    if (!HighlightedIndex().isValid() && filter_.Count() > 0) ItemClick(filter_.ListRow(1));
  });
  // Enter goes to the first account shown, picked, ready for the next Enter.
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    addKey(enter, [this] {
      accountTable_->setFocus(Qt::TabFocusReason);
      if (filter_.Count() > 0) ItemClick(filter_.ListRow(1));
    });
  }

  mnuaccounts_->addSeparator();
  connect(AddItem(mnuaccounts_, "mnufind", "Find...", QKeySequence(Qt::CTRL | Qt::Key_F)), &QAction::triggered, this,
          [this] {
            findBox_->setFocus(Qt::ShortcutFocusReason);
            findBox_->selectAll();
          });
}

void frmMain::CreateCheckItem() {
  mnuaccounts_->addSeparator();
  connect(AddItem(mnuaccounts_, "mnucheck", "Check Passwords..."), &QAction::triggered, this,
          [this] { OpenCheckPasswords(); });
}

void frmMain::CreateSealNotice() {
  sealNotice_ = new SealNotice(
      client_,
      [this] {
        if (SealShownUser(db_, user_, services_) == SealOutcome::Sealed) ShowSealNotice();
      },
      [this] { services_.messages.Show(kSealExplanation, "Sealed User Files"); });
  sealNotice_->setVisible(!user_.Seal().Sealed());
  // Tab follows the screen: the find box, the notice's buttons, the list.
  auto* sealNow = sealNotice_->findChild<QWidget*>(QStringLiteral("cmdSealNow"));
  auto* explain = sealNotice_->findChild<QWidget*>(QStringLiteral("cmdSealExplain"));
  setTabOrder(findBox_, sealNow);
  setTabOrder(sealNow, explain);
  setTabOrder(explain, accountTable_);
}

void frmMain::ShowSealNotice() {
  sealNotice_->setVisible(!user_.Seal().Sealed());
  LayOutClient();
}

void frmMain::LayOutClient() {
  if (const auto geometry = LayoutRule(client_->width(), client_->height())) {
    // The notice of an unsealed file takes the top of the list's place.
    const int notice =
        sealNotice_->isHidden() ? 0 : std::min(sealNotice_->heightForWidth(geometry->width), geometry->height / 2);
    sealNotice_->setGeometry(geometry->left, geometry->top, geometry->width, notice);
    accountTable_->setGeometry(geometry->left, geometry->top + notice, geometry->width, geometry->height - notice);
    // The find box stands at the right end of the toolbar's strip, in line
    // with the list's right edge; the toolbar takes the rest.
    const int findWidth = std::min(kFindBoxWidth, geometry->width / 2);
    const int findHeight = findBox_->sizeHint().height();
    findBox_->setGeometry(geometry->left + geometry->width - findWidth, (kToolbarHeight - findHeight) / 2, findWidth,
                          findHeight);
  }
  toolbar_->setGeometry(0, 0, findBox_->x(), kToolbarHeight);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    LayOutClient();
  } else if (watched == accountTable_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (gate_.DBLClick(DoubleClickGate::Clock::now())) {
      OpenEditAccount();
      return true;
    }
  } else if (watched == accountTable_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) mnuaccounts_->popup(mouse->globalPosition().toPoint());
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::SelectionChanged() {
  const bool enabled = filter_.RowCommandsEnabled();
  for (QAction* command : rowCommands_) command->setEnabled(enabled);
  // A submenu gives its item the enabled state of its own widget whenever
  // that changes, as when a dialog disables and enables the window: the
  // widget is set too, so that it keeps its item's state.
  mnuclipboard_->setEnabled(enabled);
  ShowSelectedRow();
}

QModelIndex frmMain::HighlightedIndex() const {
  return filter_.RowCommandsEnabled() ? model_->index(filter_.ShownRow(list_.SelectedRow()) - 1, 0) : QModelIndex();
}

void frmMain::ShowSelectedRow() {
  const QModelIndex row = HighlightedIndex();
  selecting_ = true;
  // The current row is set through the view, so that the list does not pick
  // a current row of its own when it takes the focus; the highlight is set
  // apart, as the view's choice depends on the keys held down.
  accountTable_->setCurrentIndex(row);
  accountTable_->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  selecting_ = false;
}

void frmMain::ItemClick(int r) {
  gate_.ItemClicked(DoubleClickGate::Clock::now());
  list_.ItemClick(r);
}

void frmMain::OpenNewAccount() { ShowOverDisabledOwner(new frmNew(saves_), this); }

void frmMain::OpenEditAccount() {
  if (QDialog* edit = EditDialog(list_.SelectedRow())) ShowOverDisabledOwner(edit, this);
}

QDialog* frmMain::EditDialog(int row) {
  const auto stored = saves_.ReadForEdit(row);
  return stored ? new frmEdit(saves_, row, *stored) : nullptr;
}

void frmMain::OpenCheckPasswords() {
  if (auto isLoginPassword = ShownLoginPasswordTest(db_, user_, services_))
    ShowOverDisabledOwner(new frmCheck(list_, std::move(*isLoginPassword), [this](int row) { return EditDialog(row); }),
                          this);
}

void frmMain::OpenAbout() { ShowOverDisabledOwner(new frmAbout(services_.shell), this); }

void frmMain::OpenLoginInformation() {
  if (QDialog* dialog = hooks_.loginInformation ? hooks_.loginInformation(user_) : nullptr)
    ShowOverDisabledOwner(dialog, this, [this] { ShowSealNotice(); });
}

void frmMain::OpenOptions() {
  ShowOverDisabledOwner(
      new frmOptions(db_, services_.messages,
                     [this](const Options& options) { lockTriggers_->SetMinutes(options.lockMinutes); }),
      this);
}

void frmMain::ImportCsv() {
  if (auto plan = transfers_.PlanFromFile())
    ShowOverDisabledOwner(new CsvImportPreview(std::move(*plan),
                                               [this](const csv::ImportPlan& shown, const csv::ImportChoices& choices) {
                                                 transfers_.Import(shown, choices);
                                               }),
                          this);
}

void frmMain::CopyField(Column column) {
  if (commands_.Copy(column)) secretTimer_.start();
}

void frmMain::SwitchUsers() {
  if (leaving_) return;
  leaving_ = true;
  // The data key goes at once; the account texts go with the window.
  user_.SetSeal({});
  if (hooks_.switchUsers) hooks_.switchUsers();
  close();
}

void frmMain::Lock() {
  if (leaving_) return;
  // A message box's caller may be a dialog: the dialogs close only once no
  // caller waits any more.
  CloseMessageBoxes(this, [this] {
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) dialog->close();
    SwitchUsers();
  });
}

void frmMain::Quit() {
  clipboard_.ClearIfStillOurs();
  QApplication::quit();
}

}  // namespace keyloft
