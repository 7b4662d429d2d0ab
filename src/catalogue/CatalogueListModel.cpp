/*
 * Table model over CatalogueStore rows with a fixed set of columns, plus a running-number column
 * derived from each row's position. m_running runs alongside m_rows and is rebuilt as 1 to n on
 * each reset and sort; append gives the new row n+1, while removeAt drops the row's number with
 * it, so the rows after it keep their numbers until the next reset or sort. Sorting compares a
 * column's display text and moves persistent indexes to their rows' new positions.
 */
#include "catalogue/CatalogueListModel.h"

#include <algorithm>
#include <numeric>
#include <vector>

// There may be fewer headers than ColumnCount; a section without one returns no header data.
CatalogueListModel::CatalogueListModel(QStringList headers, QList<int> centredHeaders, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)), m_centredHeaders(std::move(centredHeaders))
{
}

void CatalogueListModel::setRows(QList<CatalogueStore::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    renumber();
    endResetModel();
}

void CatalogueListModel::renumber()
{
    // Example: three rows give the numbers 1, 2 and 3.
    m_running.resize(m_rows.size());
    for (qsizetype i = 0; i < m_running.size(); ++i)
        m_running[i] = int(i + 1);
}

void CatalogueListModel::append(const CatalogueStore::Row& row)
{
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(row);
    m_running.append(at + 1);
    endInsertRows();
}

void CatalogueListModel::replace(int row, const CatalogueStore::Row& data)
{
    // Only the stored fields change; the row keeps its running number.
    m_rows[row] = data;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void CatalogueListModel::removeAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    m_running.removeAt(row);
    endRemoveRows();
}

QString CatalogueListModel::text(int row, int column) const
{
    const CatalogueStore::Row& r = m_rows.at(row);
    switch (column) {
    case ColNo:
        // The running number, not a stored field; it follows the row's position as of the last
        // renumbering.
        return QString::number(m_running.at(row));
    case ColNumber:
        return r.number;
    case ColCategory:
        return r.category;
    case ColCname:
        return r.cname;
    case ColRecommend:
        return r.recommendLevel;
    case ColAward:
        return r.awardLevel;
    case ColGrassApply:
        return r.grassApply;
    case ColGrassAward:
        return r.grassAward;
    case ColYear:
        return r.year;
    case ColEname:
        return r.ename;
    default:
        return QString();
    }
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CatalogueListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CatalogueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Relies on the enum order: every column from ColRecommend through ColGrassAward is centred.
    if (role == Qt::TextAlignmentRole && index.column() >= ColRecommend && index.column() <= ColGrassAward)
        return int(Qt::AlignCenter);
    return QVariant();
}

QVariant CatalogueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole && m_centredHeaders.contains(section))
        return int(Qt::AlignCenter);
    return QVariant();
}

void CatalogueListModel::sort(int column, Qt::SortOrder order)
{
    // With fewer than two rows there is nothing to move.
    if (column < 0 || column >= ColumnCount || m_rows.size() < 2)
        return;
    const int n = int(m_rows.size());
    QStringList keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i)
        keys.append(text(i, column));
    std::vector<int> order_(n);
    std::iota(order_.begin(), order_.end(), 0);
    // stable_sort keeps rows with equal keys in their current order; the descending case swaps the
    // arguments rather than reversing the result, so ties keep that order too.
    if (order == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return keys.at(a) < keys.at(b); });
    else
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return keys.at(b) < keys.at(a); });

    // Announced only after the new order is worked out, so the rows are untouched until this
    // point.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(n);
    QList<CatalogueStore::Row> sorted;
    sorted.reserve(n);
    for (int i = 0; i < n; ++i) {
        // newRowOf maps each old row to its new one: with order_ = {2, 0, 1}, old row 2 becomes
        // row 0, old row 0 becomes row 1 and old row 1 becomes row 2.
        newRowOf[order_[i]] = i;
        sorted.append(std::move(m_rows[order_[i]]));
    }
    m_rows = std::move(sorted);
    // Renumbered after the move, so the number column always reads 1 to n from the top, even after
    // sorting on that column.
    renumber();
    // Persistent indexes, such as a view's selection, still hold the old rows at this point and
    // are moved through newRowOf.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
