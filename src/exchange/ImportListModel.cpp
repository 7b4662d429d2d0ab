#include "exchange/ImportListModel.h"

ImportListModel::ImportListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportListModel::setRows(QList<ImportStore::ListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_ticks = QList<bool>(m_rows.size(), false);
    m_numbers.clear();
    endResetModel();
}

void ImportListModel::clear()
{
    setRows({});
}

QString ImportListModel::fileNumber(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].projectNo : QString();
}

QString ImportListModel::number(int row) const
{
    const auto changed = m_numbers.constFind(row);
    return changed != m_numbers.cend() ? *changed : fileNumber(row);
}

void ImportListModel::setNumber(int row, const QString& number)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (number == m_rows[row].projectNo)
        m_numbers.remove(row);
    else
        m_numbers.insert(row, number);
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::DisplayRole});
}

int ImportListModel::rowWithNumber(const QString& number, int except) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (r != except && this->number(r) == number)
            return r;
    return -1;
}

bool ImportListModel::isTicked(int row) const
{
    return row >= 0 && row < m_ticks.size() && m_ticks[row];
}

void ImportListModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= m_ticks.size() || m_ticks[row] == ticked)
        return;
    m_ticks[row] = ticked;
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ImportListModel::setAllTicked(bool ticked)
{
    if (m_ticks.isEmpty())
        return;
    m_ticks.fill(ticked);
    Q_EMIT dataChanged(index(0, 0), index(int(m_ticks.size()) - 1, 0), {Qt::CheckStateRole});
}

int ImportListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ImportListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? number(index.row()) : m_rows[index.row()].name;
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_ticks[index.row()] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ImportListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ImportListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ImportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("项目编号");
    if (section == 1)
        return QStringLiteral("项目名称");
    return {};
}
