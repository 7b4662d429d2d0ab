#pragma once

// The exchange import's writer as its two halves share it: the tables it writes, and the group copy, which copies
// the new projects of a group together over the exchange file attached to the system connection.

#include "db/Connection.h"
#include "db/Database.h"
#include "exchange/ImportStore.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace ImportStore {

inline const QString NumberField = QStringLiteral("项目编号");

// A group is committed early when it holds this many projects (see ProjectWriter::settle); a file of more projects
// is copied a range of each table at a time.
constexpr size_t MaxGroupProjects = 2000;

// The key of a project number (its UTF-8 text, as the copies compare it) in the spans of a large file and among the
// numbers stored in the run: a 32-bit hash. Numbers that share a key only widen a range or cost a look-up.
quint32 numberKey(QByteArrayView utf8);

// The rowids of a large file's 申报书 are cut into this many buckets of one width for the group copies' ranges.
constexpr qint64 SpanBuckets = 2048;

// The names, quoted, joined by commas.
QString joinedNames(const QStringList& names);

// Child rows are inserted this many at a time, one statement for several rows.
constexpr int MaxRowsPerInsert = 4;

// One table as the import reads and writes it: the matched fields, the file's rows of each project number
// (found once, by one pass over the key field, since the file has no index), and the prepared statements.
struct ProjectWriter::Table
{
    // Rows first..last of the file's table (by rowid), all of one project number.
    struct Run
    {
        qint64 first = 0;
        qint64 last = 0;
    };

    QString name;
    bool isProjectTable = false;
    QString keyField;          // the file's first field whose name contains 项目编号
    QStringList systemFields;  // the system fields that are written, in the system's order
    QList<int> sizes;          // the declared size of each (GBK bytes; 0 for any length)
    QList<bool> singles;       // whether each is a single-precision field, stored within its decimals
    QList<bool> texts;         // whether each is a text field: a value the file holds as bytes is stored as text
    QList<bool> numbers;       // whether each is a number field: a text the file holds is read as a number
    QList<bool> dates;         // whether each is a date field: any value the file holds is read as a date
    QStringList matchedFields; // the file field each of them reads
    QStringList fileFields;    // the fields of the file's table, in its order
    int numberPosition = -1;   // position of 项目编号 in systemFields
    bool indexed = false;
    bool numbersLoaded = false;
    QHash<QString, QList<Run>> runsByKey; // a project's rows, read a run at a time
    // For the group copies of a large file, per bucket of the file's 申报书 rows (see Spans): the lowest and highest
    // rowid of this table's rows whose project lies in the bucket. Empty while unknown, and when the table's rowids
    // do not fit 32 bits: its copies then read the whole table.
    struct Range
    {
        quint32 low = std::numeric_limits<quint32>::max();
        quint32 high = 0;
        bool empty() const { return low > high; }
        void take(quint32 rowid)
        {
            low = std::min(low, rowid);
            high = std::max(high, rowid);
        }
    };
    std::vector<Range> ranges;
    // The run of rows of one number noted last, not yet taken into the ranges, and that number's buckets.
    QByteArray runNumber;
    std::vector<size_t> runBuckets;
    Range run;
    void beginSpans(const Spans& spans);
    void noteRow(const Spans& spans, qint64 rowid, QByteArrayView number);
    void endSpans();
    QSet<QString> inSystem; // a child table's project numbers in the system (and those written since)
    std::unique_ptr<db::Statement> read;
    std::unique_ptr<db::Statement> insert;
    std::unique_ptr<db::Statement> insertMany[MaxRowsPerInsert]; // [k]: k + 1 rows in one statement
    std::unique_ptr<db::Statement> update;
    std::unique_ptr<db::Statement> remove;
};

// Where the rows of a large file's projects lie in its tables, for its group copies (see GroupCopy::copy), in room that
// does not grow with the rows: eight bytes per 申报书 row and a fixed array per table. The file's 申报书 rows,
// noted first, are held as (key of the number, rowid), sorted by key, and their rowids cut into SpanBuckets
// buckets of one width. Each table (Table::ranges) holds per bucket the lowest and highest rowid of its rows whose
// number's key names a 申报书 row in that bucket: every row of that key, so that a number the file holds twice and
// numbers that share a key only widen a range. A group's range in a table is what the buckets of its numbers hold.
// A child row whose number 申报书 does not hold is in no bucket: no copy takes it. When 申报书's rowids do not fit
// 32 bits nothing is kept and every copy reads the whole tables.
struct ProjectWriter::Spans
{
    struct Row
    {
        quint32 key;
        quint32 rowid;
    };
    std::vector<Row> rows;
    qint64 origin = 0; // the lowest rowid of 申报书, and the rowids per bucket
    qint64 width = 1;
    bool usable = false;

    void beginProjects()
    {
        rows.clear();
        usable = true;
    }
    void noteProject(qint64 rowid, QByteArrayView number)
    {
        if (!usable)
            return;
        if (rowid < 0 || rowid > std::numeric_limits<quint32>::max()) {
            usable = false;
            rows = {};
            return;
        }
        rows.push_back({numberKey(number), quint32(rowid)});
    }
    // Puts the rows noted in the order of their keys and fills 申报书's own ranges.
    void endProjects(Table& projects)
    {
        if (!usable || rows.empty()) {
            rows = {};
            projects.ranges = {};
            return;
        }
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
        rows.shrink_to_fit();
        const auto [lowest, highest] = std::minmax_element(
            rows.cbegin(), rows.cend(), [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
        origin = lowest->rowid;
        width = (qint64(highest->rowid) - origin) / SpanBuckets + 1;
        projects.beginSpans(*this);
        for (const Row& r : rows)
            projects.ranges[bucket(r.rowid)].take(r.rowid);
    }
    size_t bucket(quint32 rowid) const { return size_t((qint64(rowid) - origin) / width); }
    // The rows of a key: [first, second) in `rows`.
    std::pair<size_t, size_t> rowsOf(quint32 key) const
    {
        const auto [from, to] = std::equal_range(rows.cbegin(), rows.cend(), Row{key, 0},
                                                 [](const Row& a, const Row& b) { return a.key < b.key; });
        return {size_t(from - rows.cbegin()), size_t(to - rows.cbegin())};
    }
};

// The group copy of a writer whose file could be attached to the system connection (see attach): one
// INSERT ... SELECT per table for all the new projects of a group, over the attached file, each value stored by the
// import's value rule (ImportValueRule) through SQL functions defined on the connection while the file is attached.
class ProjectWriter::GroupCopy
{
public:
    // Attaches the exchange file to the system connection for copying whole groups of new projects, held at arm's
    // length: read-only by URI (the path bound as a parameter), with the connection in defensive mode and nothing
    // in the file's schema trusted to run, until the copy is done. Every table that a copy reads must be an
    // ordinary table with exactly the fields the file's own connection found, and each of its fields must match
    // the system field of the same name, and the file attached must be the one the file's own connection holds
    // open and in rollback-journal mode, so that the copies read the version the run began with; otherwise
    // nothing is attached (null) and every project is written on its own, read through the file's own connection.
    // Never throws.
    static std::unique_ptr<GroupCopy> attach(db::Database& system, db::Database& file,
                                             const QList<std::shared_ptr<Table>>& tables);
    ~GroupCopy(); // detaches the file, and gives the connection its settings back
    GroupCopy(const GroupCopy&) = delete;
    GroupCopy& operator=(const GroupCopy&) = delete;

    struct Project
    {
        QString sourceNo;
        QString targetNo;
    };
    // Copies the projects, in their order, into the system's open transaction; adds to *cut the numbers they are
    // stored under of those that had texts cut to fit their fields. Throws db::DbError.
    void copy(const std::vector<Project>& projects, QSet<QString>* cut);

    // What a group copy finds in the rows it reads of the file. `members` holds the group's projects by their number
    // in the file, each with its place in the group and the number it is stored under. For the table in hand, the
    // copy notes whether the rows of the group come in the group's order. A copy of first rows only (申报书's) takes
    // the first row of each member and passes over the others.
    struct CopyWatch
    {
        struct Member
        {
            qint64 seq = 0;
            QByteArray target; // UTF-8
        };
        QHash<QByteArray, Member> members;
        std::vector<bool> taken; // by place in the group, for a copy of first rows only
        qint64 last = -1;
        bool inOrder = true;
        // The member of the number, or null; the last one asked for is kept at hand, since a project's rows
        // usually follow one another.
        const Member* find(QByteArrayView number);
        void beginTable(bool firstRowsOnly = false);
        // Whether the copy takes a row of the member: false for a later row of one whose first row it took.
        bool take(const Member& m)
        {
            if (taken.empty())
                return true;
            if (size_t(m.seq) >= taken.size() || taken[size_t(m.seq)])
                return false;
            taken[size_t(m.seq)] = true;
            return true;
        }

    private:
        QByteArray m_lastNumber;
        const Member* m_lastMember = nullptr;
        bool m_asked = false;
    };

private:
    GroupCopy(db::Database& system, db::Database& file, const QList<std::shared_ptr<Table>>& tables);
    bool attachFile(const QString& path);
    void releaseFile(bool attached);
    void defineFunctions();
    bool attachedIsHeldFile();
    bool attachedTablesFit();
    void findSpans();
    void noteProjects();

    db::Database& m_system;
    db::Database& m_file;
    const QList<std::shared_ptr<Table>>& m_tables; // the writer's
    bool m_attached = false;
    db::Safeguards m_saved;         // the system connection's settings, given back at the end
    QSet<QString>* m_cut = nullptr; // of the copy in hand: the projects that had texts cut
    CopyWatch m_copyWatch;          // what the copy of a table found in its rows
    // Whether each group copy reads only the rows of its projects in the file's tables (Spans): a file of
    // more projects than one group holds, where every group copy would otherwise read the whole file.
    bool m_restrictCopies = false;
    std::unique_ptr<Spans> m_spans;
    bool m_spansFound = false;
    qint64 m_spansVersion = 0; // the file's data_version when they were found
    // Called for each row of a child table that the pass finding a large file's spans reads, with its rowid and
    // 项目编号 (see findSpans); empty while no pass notes the rows.
    std::function<void(qint64 rowid, QByteArrayView number)> m_rowSeen;
};

} // namespace ImportStore
