/*
 * Keeps a loaded list in a private temporary database and shows it through a cache of four blocks
 * of BlockRows rows, where the block read least recently is the one replaced. Numbers the user
 * changed are held by row and take the place of the loaded number. load fills the store in one
 * transaction; setRows and clear go through load and forget. Each of these runs inside a model
 * reset, so views ask for their rows again.
 */
#include "exchange/ImportListModel.h"

#include "db/Database.h"

namespace {

// Rows read back from the store at a time: a screenful of the list, or a stretch of the run.
constexpr int BlockRows = 64;

} // namespace

ImportListModel::ImportListModel(QObject* parent) : TickedRowsModel(parent) {}

ImportListModel::~ImportListModel() = default;

void ImportListModel::forget()
{
    m_store.reset();
    m_count = 0;
    m_ticks.clear();
    m_numbers.clear();
    // Resets each block's first to -1, so a block cached before a reload can never answer for the
    // new rows.
    m_blocks = {};
}

void ImportListModel::load(const std::function<bool(ImportStore::ListRow& row)>& next)
{
    beginResetModel();
    // Emptied first, so a load that throws leaves the list empty and not half-replaced.
    forget();
    try {
        // An empty name makes the engine's private temporary database, removed when it is closed. Nothing in it
        // needs to survive a crash: no journal, no syncs.
        auto store = std::make_unique<db::Database>(QString(), true);
        store->executeScript(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                                            "PRAGMA cache_size = -256; "
                                            "CREATE TABLE rows (seq INTEGER PRIMARY KEY, number TEXT, name TEXT)"));
        db::Transaction loading(*store);
        db::Statement add(*store, QStringLiteral("INSERT INTO rows (seq, number, name) VALUES (?, ?, ?)"));
        int count = 0;
        ImportStore::ListRow r;
        while (next(r)) {
            add.reset();
            add.bind(1, count);
            add.bind(2, r.projectNo);
            add.bind(3, r.name);
            add.exec();
            ++count;
        }
        loading.commit();
        // A source with no rows keeps no store: m_store stays null and rowCount is 0.
        if (count > 0) {
            m_store = std::move(store);
            m_count = count;
            m_ticks = QList<bool>(count, false);
        }
    } catch (...) {
        // Pairs the beginResetModel above before the error goes on; the list is already empty.
        endResetModel();
        throw;
    }
    endResetModel();
}

void ImportListModel::setRows(const QList<ImportStore::ListRow>& rows)
{
    qsizetype i = 0;
    // Hands over the rows one at a time, with i kept across calls.
    load([&](ImportStore::ListRow& r) {
        if (i == rows.size())
            return false;
        r = rows[i++];
        return true;
    });
}

void ImportListModel::clear()
{
    beginResetModel();
    forget();
    endResetModel();
}

const ImportStore::ListRow* ImportListModel::row(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    // The block a row lies in, e.g. row 130 gives first 128, holding rows 128 to 191.
    const int first = row - row % BlockRows;
    // Either a cached block starting at first answers the read, or the block with the smallest
    // `used` is refilled.
    Block* oldest = &m_blocks[0];
    for (Block& b : m_blocks) {
        if (b.first == first) {
            b.used = ++m_reads;
            return row - first < b.rows.size() ? &b.rows[row - first] : nullptr;
        }
        if (b.used < oldest->used)
            oldest = &b;
    }
    // The block is claimed before the read, so a failed read must set first back to -1 below.
    oldest->first = first;
    oldest->used = ++m_reads;
    oldest->rows.clear();
    try {
        db::Statement& q =
            m_store->cached(QStringLiteral("SELECT number, name FROM rows WHERE seq >= ? AND seq < ? ORDER BY seq"));
        q.bind(1, first);
        q.bind(2, first + BlockRows);
        while (q.next())
            oldest->rows.append({q.text(0), q.text(1)});
        // Reset so the cached statement can be bound again at the next miss.
        q.reset();
    } catch (const db::DbError&) {
        // The temporary file could not be read back: the block shows empty and is tried again next time.
        oldest->first = -1;
        oldest->rows.clear();
        return nullptr;
    }
    return row - first < oldest->rows.size() ? &oldest->rows[row - first] : nullptr;
}

QString ImportListModel::fileNumber(int row) const
{
    const ImportStore::ListRow* r = this->row(row);
    return r ? r->projectNo : QString();
}

QString ImportListModel::number(int row) const
{
    const auto changed = m_numbers.constFind(row);
    return changed != m_numbers.cend() ? *changed : fileNumber(row);
}

void ImportListModel::setNumber(int row, const QString& number)
{
    if (row < 0 || row >= m_count)
        return;
    // Giving a row back its file's number drops the entry, so m_numbers only holds real changes.
    if (number == fileNumber(row))
        m_numbers.remove(row);
    else
        m_numbers.insert(row, number);
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::DisplayRole});
}

int ImportListModel::rowWithNumber(const QString& number, int except) const
{
    int found = -1;
    // The lowest row, other than except, whose changed number matches.
    for (auto changed = m_numbers.cbegin(); changed != m_numbers.cend(); ++changed)
        if (changed.key() != except && *changed == number && (found < 0 || changed.key() < found))
            found = changed.key();
    if (!m_store)
        return found;
    // The rows that keep the file's number: the first of them that has it.
    db::Statement q(*m_store, QStringLiteral("SELECT seq FROM rows WHERE number = ? ORDER BY seq"), {number});
    while (q.next()) {
        const int r = int(q.integer(0));
        if (found >= 0 && r > found)
            break;
        if (r != except && !m_numbers.contains(r))
            return r;
    }
    return found;
}

int ImportListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: no index has children.
    return parent.isValid() ? 0 : m_count;
}

int ImportListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ImportListModel::data(const QModelIndex& index, int role) const
{
    // Also guards against views asking for rows after a clear or a shorter reload.
    if (!index.isValid() || index.row() >= m_count)
        return {};
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return number(index.row());
        const ImportStore::ListRow* r = row(index.row());
        return r ? r->name : QString();
    }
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
