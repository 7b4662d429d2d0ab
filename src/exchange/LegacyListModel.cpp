/*
 * Serves one legacy dBASE table to a view, keeping three lists in step: the row texts, the record
 * each row came from, and each row's tick when ticks are taken. setTable fills them in record
 * order, and dropRow and sortRows change all three together. Because a row keeps its record, it
 * still finds its memo texts in the memo file after rows move. text() reads memo cells from that
 * file and other cells from the row texts; data() shows multi-line cells flattened to one line.
 */
#include "exchange/LegacyListModel.h"

#include <algorithm>
#include <numeric>

LegacyListModel::LegacyListModel(bool tickable, QObject* parent) : TickedRowsModel(parent), m_tickable(tickable) {}

void LegacyListModel::setTable(const QStringList& headers, LegacyDbfSet::Rows rows,
                               std::shared_ptr<const LegacyDbfSet::Memos> memos)
{
    beginResetModel();
    m_headers = headers;
    m_rows = std::move(rows);
    m_records.resize(m_rows.size());
    // Row i starts as record i; m_records then follows each row through drops and sorts.
    std::iota(m_records.begin(), m_records.end(), 0);
    m_memos = std::move(memos);
    // A list without ticks keeps an empty tick list.
    m_ticks = QList<bool>(m_tickable ? m_rows.size() : 0, false);
    endResetModel();
}

QString LegacyListModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    if (m_memos && m_memos->holds(column)) {
        QString text;
        QString error;
        // A memo is read by the row's record, not its position. When the file cannot give it, the
        // cell shows empty.
        return m_memos->text(m_records[row], column, &text, &error) ? LegacyDbfSet::listText(text) : QString();
    }
    return LegacyDbfSet::listText(m_rows.cell(row, column).toString());
}

void LegacyListModel::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size())
        return;
    // When setCell refuses a text as too long, the cell stays as it was.
    m_rows.setCell(row, column, text);
    Q_EMIT dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void LegacyListModel::dropRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeRow(row);
    // Texts, records and ticks lose the same row, so they stay aligned.
    m_records.removeAt(row);
    if (m_tickable)
        m_ticks.removeAt(row);
    endRemoveRows();
}

void LegacyListModel::sortRows(int column, bool descending)
{
    const int count = int(m_rows.size());
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> order(count); // new position -> old position
    std::iota(order.begin(), order.end(), 0);
    QStringList keys; // each text once: a memo text is read from its file
    keys.reserve(count);
    for (int i = 0; i < count; ++i)
        keys.append(text(i, column));
    // stable_sort keeps rows with equal keys in their prior order. Example: keys b, a, c in
    // ascending order give order [1, 0, 2] and position [1, 0, 2].
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = QString::localeAwareCompare(keys[a], keys[b]);
        return descending ? c > 0 : c < 0;
    });
    keys.clear();
    QList<qsizetype> records;
    QList<bool> ticks;
    records.reserve(count);
    ticks.reserve(m_ticks.size());
    QList<int> position(count); // old position -> new position
    for (int i = 0; i < count; ++i) {
        records.append(m_records[order[i]]);
        // m_ticks is empty when the list is not tickable, so ticks stays empty too.
        if (m_tickable)
            ticks.append(m_ticks[order[i]]);
        position[order[i]] = i;
    }
    m_rows.reorder(order);
    m_records = std::move(records);
    m_ticks = std::move(ticks);
    // Each persistent index moves to its row's new position and keeps its column, so the current
    // row and the selection follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(position[i.row()], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int LegacyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LegacyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant LegacyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::EditRole)
        return text(index.row(), index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // A memo cell of several lines shows as one line, its breaks as blanks, so that every row is one line
        // tall; its tool tip holds the text as it stands.
        const QString cell = text(index.row(), index.column());
        const bool lines = cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'));
        if (role == Qt::ToolTipRole)
            return lines ? QVariant(cell) : QVariant();
        if (!lines)
            return cell;
        QString flat = cell;
        // "\r\n" is replaced first, so a two-character break becomes one blank rather than two.
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return flat;
    }
    // Other roles, such as the tick's check state, go to the ticked-rows base.
    return tickData(index, role);
}

Qt::ItemFlags LegacyListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is not set, so the view does not edit cells; texts change through setText.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | tickFlag(index);
}

QVariant LegacyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
