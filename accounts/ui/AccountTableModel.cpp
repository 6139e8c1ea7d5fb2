#include "accounts/ui/AccountTableModel.h"

#include <array>

namespace keyloft {
namespace {

constexpr std::array<const char*, kColumnCount> kHeaders = {"Account Title", "User Name", "Password",
                                                            "E-Mail",        "Website",   "Notes"};
constexpr int kMaskLength = 8;

}  // namespace

AccountTableModel::AccountTableModel(const AccountList& list, AccountFilter& filter, QObject* parent)
    : QAbstractTableModel(parent), list_(list), filter_(filter) {
  filter_.AddObserver(*this);
}

AccountTableModel::~AccountTableModel() { filter_.RemoveObserver(*this); }

int AccountTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : filter_.Count(); }

int AccountTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant AccountTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const auto column = static_cast<Column>(index.column());
  const std::string_view text = list_.Row(filter_.ListRow(index.row() + 1))[column];
  if (column == Column::Password && !showPasswords_ && !text.empty()) return QString(kMaskLength, QChar(0x2022));
  QString shown = QString::fromUtf8(text);
  // A cell is one line: the line breaks of the notes show as blanks.
  if (column == Column::Notes)
    shown.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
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
  if (filter_.Count() > 0)
    emit dataChanged(index(0, password), index(filter_.Count() - 1, password), {Qt::DisplayRole});
}

void AccountTableModel::RowsAboutToBeShown(int first, int last) {
  changingRows_ = true;
  beginInsertRows({}, first - 1, last - 1);
}

void AccountTableModel::RowsShown() {
  endInsertRows();
  changingRows_ = false;
}

void AccountTableModel::RowAboutToBeHidden(int v) {
  changingRows_ = true;
  beginRemoveRows({}, v - 1, v - 1);
}

void AccountTableModel::RowHidden() {
  endRemoveRows();
  changingRows_ = false;
}

void AccountTableModel::RowReplaced(int v) { emit dataChanged(index(v - 1, 0), index(v - 1, kColumnCount - 1)); }

void AccountTableModel::AboutToRefilter() {
  changingRows_ = true;
  beginResetModel();
}

void AccountTableModel::Refiltered() {
  endResetModel();
  changingRows_ = false;
}

}  // namespace keyloft
