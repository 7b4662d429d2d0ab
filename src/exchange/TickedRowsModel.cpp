/*
 * Keeps one tick per row in m_ticks and serves it through column 0's check-state role. setData,
 * tickData and tickFlag all pass through takesTicks, so a model whose list is empty neither shows
 * nor accepts ticks.
 */
#include "exchange/TickedRowsModel.h"

bool TickedRowsModel::isTicked(int row) const
{
    // A row outside the list reads as unticked rather than failing.
    return row >= 0 && row < m_ticks.size() && m_ticks[row];
}

void TickedRowsModel::setTicked(int row, bool ticked)
{
    // Out-of-range rows and unchanged values are ignored, so views get no needless dataChanged
    // signal.
    if (row < 0 || row >= m_ticks.size() || m_ticks[row] == ticked)
        return;
    m_ticks[row] = ticked;
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

QList<int> TickedRowsModel::tickedRows() const
{
    QList<int> rows;
    for (int r = 0; r < m_ticks.size(); ++r)
        if (m_ticks[r])
            rows.append(r);
    return rows;
}

void TickedRowsModel::setAllTicked(bool ticked)
{
    if (m_ticks.isEmpty())
        return;
    m_ticks.fill(ticked);
    // A single signal covers the whole of column 0, from the first row to the last.
    Q_EMIT dataChanged(index(0, 0), index(int(m_ticks.size()) - 1, 0), {Qt::CheckStateRole});
}

bool TickedRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !takesTicks(index))
        return false;
    // Any value other than Qt::Checked, partial included, unticks the row.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant TickedRowsModel::tickData(const QModelIndex& index, int role) const
{
    if (role != Qt::CheckStateRole || !takesTicks(index))
        return {};
    return m_ticks[index.row()] ? Qt::Checked : Qt::Unchecked;
}

Qt::ItemFlags TickedRowsModel::tickFlag(const QModelIndex& index) const
{
    return takesTicks(index) ? Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}
