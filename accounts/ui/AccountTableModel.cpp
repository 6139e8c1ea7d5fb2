/*
 * Presents the account list to Qt item views, reading each cell from the list only when it is
 * drawn, and turns the list's observer callbacks into model signals. The list numbers rows from 1
 * and the model from 0, so every lookup and callback shifts by one. Appends and removals are
 * bracketed by begin/end calls, and ChangingRows() is true between them.
 */
#include "accounts/ui/AccountTableModel.h"

#include <array>

namespace keyloft {
namespace {

constexpr std::array<const char*, kColumnCount> kHeaders = {"Account Title", "User Name", "Password",
                                                            "E-Mail",        "Website",   "Notes"};
constexpr int kMaskLength = 8;

}  // namespace

AccountTableModel::AccountTableModel(AccountList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
  list_.AddObserver(*this);
}

AccountTableModel::~AccountTableModel() { list_.RemoveObserver(*this); }

int AccountTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Count(); }

int AccountTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant AccountTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const auto column = static_cast<Column>(index.column());
  const std::string_view text = list_.Row(index.row() + 1)[column];
  // An empty password stays empty rather than becoming dots, so blank and set passwords still
  // differ; any other password shows exactly eight dots, whatever its length.
  if (column == Column::Password && !showPasswords_ && !text.empty()) return QString(kMaskLength, QChar(0x2022));
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // A cell is one line: the line breaks of the notes show as blanks.
  if (column == Column::Notes)
    shown.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // The notes have "\r\n" turned into one blank before any lone '\n' is; the other order would
  // leave a '\r' in the cell.
  return shown;
}

QVariant AccountTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  return QString::fromLatin1(kHeaders[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags AccountTableModel::flags(const QModelIndex& index) const {
  // Nothing is edited in the list itself: accounts change through the dialogs.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void AccountTableModel::SetShowPasswords(bool show) {
  showPasswords_ = show;
  const int password = static_cast<int>(Column::Password);
  // With an empty list there is no row 0 to name, so no signal is sent; otherwise only the
  // password column of every row repaints.
  if (list_.Count() > 0) emit dataChanged(index(0, password), index(list_.Count() - 1, password), {Qt::DisplayRole});
}

void AccountTableModel::RowsAboutToBeAppended(int first, int last) {
  changingRows_ = true;
  // The list's rows first..last are 1-based: appending list rows 3 to 5 inserts model rows 2 to 4.
  beginInsertRows({}, first - 1, last - 1);
}

void AccountTableModel::RowsAppended() {
  endInsertRows();
  changingRows_ = false;
}

void AccountTableModel::RowAboutToBeRemoved(int r) {
  changingRows_ = true;
  beginRemoveRows({}, r - 1, r - 1);
}

void AccountTableModel::RowRemoved() {
  endRemoveRows();
  changingRows_ = false;
}

// Replacing keeps the row count, so only that row's cells repaint, from the first column to the
// last.
void AccountTableModel::RowReplaced(int r) { emit dataChanged(index(r - 1, 0), index(r - 1, kColumnCount - 1)); }

}  // namespace keyloft
