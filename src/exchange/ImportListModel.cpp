#include "exchange/ImportListModel.h"

ImportListModel::ImportListModel(QObject* parent) : TickedRowsModel(parent) {}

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
    return tickData(index, role);
}

Qt::ItemFlags ImportListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | tickFlag(index);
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
