#include "exchange/ImportStore.h"

#include "core/SideFileJournal.h"
#include "core/SideFiles.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "db/GroupedCommit.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "exchange/ExchangeFile.h"
#include "platform/files/AtomicFile.h"
#include "values/Gbk.h"
#include "values/SingleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace ImportStore {

namespace {

const QString NumberField = QStringLiteral("项目编号");

QStringList fileFields(db::Database& file, const QString& table)
{
    return file.fieldNames(table);
}

QString joinedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted.append(db::quoteName(n));
    return quoted.join(QStringLiteral(", "));
}

// A side file copied under its staged name beside its place (SideFileJournal::stagedPath) before the commit that
// holds the project's rows. Removed again unless the journal has taken it over (release()): from then on it is
// moved into place after the commit, or by the next start.
struct StagedFile
{
    StagedFile(QString staged, QString target, int kindBit)
        : path(std::move(staged)), place(std::move(target)), bit(kindBit)
    {
    }
    ~StagedFile()
    {
        if (!m_released)
            QFile::remove(path);
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    void release() { m_released = true; }

    const QString path;
    const QString place;
    const int bit; // SideFileJournal::fileBit of its kind

private:
    bool m_released = false;
};

std::unique_ptr<StagedFile> stage(const SideCopy& copy, const QString& programFolder, const QString& targetNo)
{
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        const auto place = SideFiles::path(programFolder, targetNo, kind);
        if (!place || QDir::cleanPath(QFileInfo(*place).absoluteFilePath()) !=
                          QDir::cleanPath(QFileInfo(copy.target).absoluteFilePath()))
            continue;
        QString error;
        if (!SideFileJournal::stageCopy(copy.source, programFolder, targetNo, kind, &error))
            throw db::DbError(0, error);
        return std::make_unique<StagedFile>(*SideFileJournal::stagedPath(programFolder, targetNo, kind), *place,
                                            SideFileJournal::fileBit(kind));
    }
    throw db::DbError(
        0, QStringLiteral("“%1”不是项目'%2'的wrd文档。").arg(QDir::toNativeSeparators(copy.target), targetNo));
}

} // namespace

Structure checkStructure(db::Database& system, db::Database& file)
{
    if (!ExchangeFile::hasPlainTable(file, QStringLiteral("main"), db::Schema::ProjectTable))
        return Structure::NoProjectTable;
    const QStringList fields = fileFields(file, db::Schema::ProjectTable);
    if (fields.size() > system.fieldNames(db::Schema::ProjectTable).size() || !fields.contains(NumberField) ||
        !fields.contains(QStringLiteral("中文名称")))
        return Structure::Mismatch;
    return Structure::Fits;
}

int fileProjectCount(db::Database& file)
{
    return int(std::min<qint64>(file.scalar(QStringLiteral("SELECT count(*) FROM main.\"申报书\"")).toLongLong(),
                                std::numeric_limits<int>::max()));
}

FileProjects::FileProjects(db::Database& file)
    : m_query(std::make_unique<db::Statement>(
          file, QStringLiteral("SELECT \"项目编号\", \"中文名称\" FROM main.\"申报书\" ORDER BY rowid")))
{
}

FileProjects::~FileProjects() = default;

bool FileProjects::next(ListRow& row)
{
    if (!m_query->next())
        return false;
    row.projectNo = m_query->text(0);
    row.name = m_query->text(1);
    return true;
}

bool projectExists(db::Database& system, const QString& projectNo)
{
    return system.exists(QStringLiteral("SELECT 1 FROM \"申报书\" WHERE \"项目编号\" = ?"), {projectNo});
}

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

struct ProjectWriter::Pending
{
    QString sourceNo;
    QString targetNo;
    bool overwrite = false;
    bool cut = false;
    std::vector<std::unique_ptr<StagedFile>> staged;
    QString error;           // why it was lost when its group was written again; its rows are then not stored
    qint64 journalEntry = 0; // the entry of its staged files in the side-file journal, once recorded
};

namespace {
// A group is committed early when it holds this many side files, or this many projects: what the writer and the
// engine hold for a group (the pending projects, the list of numbers, the journals) does not grow with the run.
constexpr int MaxPendingFiles = 64;
constexpr size_t MaxGroupProjects = 2000;
// The schema name under which the exchange file is attached to the system connection, and the temporary table
// that lists the projects copied together.
const QString AttachedSchema = QStringLiteral("import_file");
const QString CopyList = QStringLiteral("import_projects");
const QString NotFound = QStringLiteral("数据文件中没有找到项目编号为'%1'的记录");

// The rowids of a large file's 申报书 are cut into this many buckets of one width for the group copies' ranges.
constexpr qint64 SpanBuckets = 2048;

// The key of a project number (its UTF-8 text, as the copies compare it) in Spans and among the numbers
// stored in the run: a 32-bit hash. Numbers that share a key only widen a range or cost a look-up.
quint32 numberKey(QByteArrayView utf8)
{
    if (ProjectWriter::numberKeyForTests)
        return ProjectWriter::numberKeyForTests(utf8);
    const size_t h = qHash(utf8, 0);
    return quint32(h ^ (quint64(h) >> 32));
}

} // namespace

// Where the rows of a large file's projects lie in its tables, for its group copies (see copyGroup), in room that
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

void ProjectWriter::Table::beginSpans(const Spans& spans)
{
    ranges.assign(spans.usable && !spans.rows.empty() ? size_t(SpanBuckets) : 0, Range{});
    run = Range{};
}

void ProjectWriter::Table::noteRow(const Spans& spans, qint64 rowid, QByteArrayView number)
{
    if (ranges.empty())
        return;
    if (rowid < 0 || rowid > std::numeric_limits<quint32>::max()) {
        ranges = {};
        return;
    }
    // A project's rows usually follow one another: they are taken as one run, with one search for their buckets.
    if (run.empty() || number != runNumber) {
        endSpans();
        runNumber.resize(number.size());
        std::copy(number.begin(), number.end(), runNumber.begin());
        runBuckets.clear();
        const auto [from, to] = spans.rowsOf(numberKey(number));
        for (size_t i = from; i < to; ++i)
            runBuckets.push_back(spans.bucket(spans.rows[i].rowid));
    }
    run.take(quint32(rowid));
}

// Takes the run in hand into the ranges of its number's buckets.
void ProjectWriter::Table::endSpans()
{
    if (run.empty())
        return;
    if (!ranges.empty())
        for (const size_t b : runBuckets) {
            ranges[b].take(run.low);
            ranges[b].take(run.high);
        }
    run = Range{};
}

namespace {

// Whether a declared type gives its field text affinity, by the engine's rule: INT makes it a number field,
// otherwise CHAR, CLOB or TEXT a text field.
bool isTextType(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return false;
    return type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
           type.contains(QLatin1String("TEXT"));
}

// The SQL function through which a group copy puts each value of a field with a declared size (a text field):
// fit(value, size, project number) is the value as text, cut to the size when it is longer (as bindRow cuts it),
// and records the project number in the QSet<QString> given as the function's data when it cut. A value the
// file holds as bytes becomes text of the same bytes, as the engine's CAST makes it.
const QByteArray FitFunction("velk_fit_to_field");

void fitToField(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    const int type = sqlite3_value_type(value);
    const int size = sqlite3_value_int(argv[1]);
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int length = sqlite3_value_bytes(value);
        if (bytes && length > size) {
            const QString text = QString::fromUtf8(bytes, length);
            if (!values::fitsGbk(text, size)) {
                const QByteArray cut = values::gbkLeft(text, size).toUtf8();
                sqlite3_result_text(ctx, cut.constData(), int(cut.size()), SQLITE_TRANSIENT);
                static_cast<QSet<QString>*>(sqlite3_user_data(ctx))
                    ->insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2]))));
                return;
            }
        }
        if (type == SQLITE_BLOB) {
            sqlite3_result_text(ctx, bytes ? bytes : "", length, SQLITE_TRANSIENT);
            return;
        }
    }
    sqlite3_result_value(ctx, value);
}

// The SQL function through which a group copy puts each value of a single-precision field:
// decimal(value, field name) is a real value as storedSingle keeps it, any other value as it is.
const QByteArray DecimalFunction("velk_stored_decimal");

void storedDecimal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    // The field's name is a parameter of the statement: made a QString once per statement and field.
    const double value = sqlite3_value_double(argv[0]);
    if (const auto* field = static_cast<const QString*>(sqlite3_get_auxdata(ctx, 1))) {
        sqlite3_result_double(ctx, values::storedSingle(*field, value));
        return;
    }
    auto* field = new QString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))));
    sqlite3_result_double(ctx, values::storedSingle(*field, value));
    sqlite3_set_auxdata(ctx, 1, field, [](void* p) { delete static_cast<QString*>(p); });
}
// The SQL functions through which a group copy reads the file's rows without joining them to the list of the
// group's projects, given the ProjectWriter::CopyWatch as their data.
// copy_row(number) is 1 for a row of one of the group's projects (in a copy of first rows only, for the first row
// of each), else 0. For the rows it takes, it clears `inOrder` when the project's place in the group is lower than
// the one before.
// copy_target(number) is the number the row's project is stored under.
const QByteArray CopyRowFunction("velk_copy_row");
const QByteArray CopyTargetFunction("velk_copy_target");

QByteArrayView utf8Of(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(text, text ? sqlite3_value_bytes(value) : 0);
}

void copyRow(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* watch = static_cast<ProjectWriter::CopyWatch*>(sqlite3_user_data(ctx));
    const ProjectWriter::CopyWatch::Member* member =
        sqlite3_value_type(argv[0]) == SQLITE_NULL ? nullptr : watch->find(utf8Of(argv[0]));
    if (!member || !watch->take(*member)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (member->seq < watch->last)
        watch->inOrder = false;
    watch->last = member->seq;
    sqlite3_result_int(ctx, 1);
}

void copyTarget(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* watch = static_cast<ProjectWriter::CopyWatch*>(sqlite3_user_data(ctx));
    const ProjectWriter::CopyWatch::Member* member =
        sqlite3_value_type(argv[0]) == SQLITE_NULL ? nullptr : watch->find(utf8Of(argv[0]));
    if (member) // the text stays as it is until the statement is over
        sqlite3_result_text(ctx, member->target.constData(), int(member->target.size()), SQLITE_STATIC);
    else
        sqlite3_result_null(ctx);
}

// The SQL function through which the pass finding a large file's spans notes where each project's rows lie as it
// reads a table: note(rowid, number) hands both, the number as text, to the ProjectWriter::RowSeen given as the
// function's data, and is 0. As the condition of a statement on the file's table alone, it is called for every row
// the engine reads of the table, and the statement selects none.
const QByteArray SpanFunction("velk_note_span");

void noteSpan(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* seen = static_cast<const ProjectWriter::RowSeen*>(sqlite3_user_data(ctx));
    if (*seen && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
        const auto* number = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        (*seen)(sqlite3_value_int64(argv[0]), QByteArrayView(number, number ? sqlite3_value_bytes(argv[1]) : 0));
    }
    sqlite3_result_int(ctx, 0);
}
} // namespace

const ProjectWriter::CopyWatch::Member* ProjectWriter::CopyWatch::find(QByteArrayView number)
{
    if (!m_asked || number != m_lastNumber) {
        const auto it = members.constFind(QByteArray::fromRawData(number.data(), number.size()));
        m_lastMember = it == members.cend() ? nullptr : &it.value();
        m_lastNumber.resize(number.size());
        std::copy(number.begin(), number.end(), m_lastNumber.begin());
        m_asked = true;
    }
    return m_lastMember;
}

void ProjectWriter::CopyWatch::beginTable(bool firstRowsOnly)
{
    taken.assign(firstRowsOnly ? size_t(members.size()) : 0, false);
    last = -1;
    inOrder = true;
    m_asked = false;
    m_lastMember = nullptr;
}

ProjectWriter::ProjectWriter(db::Database& system, db::Database& file, const QString& programFolder)
    : m_system(system), m_file(file), m_programFolder(programFolder),
      m_group(std::make_unique<db::GroupedCommit>(system)), m_spans(std::make_unique<Spans>())
{
    // The whole run reads one snapshot of the file under one lock, rather than locking and checking the file
    // again for each of its many small reads.
    m_file.execute(QStringLiteral("BEGIN"));
    m_readingFile = true;
    // The snapshot is taken at the first read: here, before anything else of the file is looked at.
    m_file.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
    // The group copy's savepoint and statements journal the pages they change, megabytes for a group of thousands
    // of projects: in files, the engine keeps the first 64 KB of each journal in memory and the rest in a temporary
    // file, so that the run's memory does not grow with the group.
    m_tempStore = system.scalar(QStringLiteral("PRAGMA temp_store")).toInt();
    system.execute(QStringLiteral("PRAGMA temp_store = FILE"));
    // Each commit is safe in the write-ahead log; copying the log into the database file, which the engine would
    // do after every large commit before returning, is left to a thread of its own once the run is over, so that
    // the run writes each page once.
    m_autoCheckpoint = system.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toInt();
    system.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    db::Statement numbers(system, QStringLiteral("SELECT rowid, \"项目编号\" FROM \"申报书\" ORDER BY rowid"));
    while (numbers.next())
        if (!numbers.isNull(1) && !m_systemNumbers.contains(numbers.text(1)))
            m_systemNumbers.insert(numbers.text(1), numbers.integer(0));
    for (const QString& name : ExchangeFile::tables()) {
        if (!ExchangeFile::hasPlainTable(file, QStringLiteral("main"), name))
            continue;
        const QStringList inFile = fileFields(file, name);
        auto t = std::make_shared<Table>();
        t->name = name;
        t->fileFields = inFile;
        t->isProjectTable = name == db::Schema::ProjectTable;
        for (const QString& f : inFile)
            if (f.contains(NumberField)) {
                t->keyField = f;
                break;
            }
        if (t->keyField.isEmpty())
            continue;
        for (const QString& s : system.fieldNames(name)) {
            if (!t->isProjectTable && s == QLatin1String("ID"))
                continue;
            for (const QString& f : inFile)
                if (f.contains(s)) {
                    if (s == NumberField)
                        t->numberPosition = int(t->systemFields.size());
                    t->systemFields.append(s);
                    t->sizes.append(system.declaredSize(name, s));
                    t->singles.append(system.declaredType(name, s).compare(db::declaredTypeOf(db::FieldType::Single, 0),
                                                                           Qt::CaseInsensitive) == 0);
                    t->texts.append(isTextType(system.declaredType(name, s)));
                    t->matchedFields.append(f);
                    break;
                }
        }
        m_tables.append(t);
    }
    // The fault injection of the tests names a table of one project at a time: with it, every project is written
    // on its own.
    if (!beforeTableForTests)
        m_attached = attachFile(file.path());
    // A file of more projects than a group holds is copied a range of each table at a time (see copyGroup).
    if (m_attached) {
        try {
            m_restrictCopies =
                m_system
                    .scalar(QStringLiteral("SELECT max(rowid) FROM %1.\"申报书\"").arg(db::quoteName(AttachedSchema)))
                    .toLongLong() > qint64(MaxGroupProjects);
        } catch (const db::DbError&) {
            // Copied whole, as a smaller file is.
        }
    }
}

// Attaches the exchange file to the system connection for copying whole groups of new projects, held at arm's
// length: read-only by URI (the path bound as a parameter), with the connection in defensive mode and nothing
// in the file's schema trusted to run, until the writer is done. Every table that a copy reads must be an
// ordinary table with exactly the fields the file's own connection found, and each of its fields must match
// the system field of the same name, and the file attached must be the one the file's own connection holds open
// and in rollback-journal mode, so that the copies read the version the run began with; otherwise nothing is
// attached and every project is written on its own, read through the file's own connection.
// Never throws: a file that cannot be attached is read the other way.
bool ProjectWriter::attachFile(const QString& path)
{
    if (m_tables.isEmpty() || !m_tables.first()->isProjectTable)
        return false;
    for (const auto& t : m_tables)
        if (t->keyField != NumberField || t->matchedFields != t->systemFields)
            return false;
    // A file in WAL mode can be written while it is read: attached, it would be read anew by each group's
    // transaction, a mix of its versions. Its own connection reads the one version it began with for the whole run.
    try {
        if (m_file.scalar(QStringLiteral("PRAGMA main.journal_mode"))
                .toString()
                .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return false;
    } catch (const db::DbError&) {
        return false;
    }
    if (beforeAttachForTests)
        beforeAttachForTests();
    sqlite3* h = m_system.handle();
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, -1, &m_defensive);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &m_trustedSchema);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A value is held to the size the file's own connection allows.
    m_maxLength = sqlite3_limit(h, SQLITE_LIMIT_LENGTH, -1);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH,
                  std::min(m_maxLength, sqlite3_limit(m_file.handle(), SQLITE_LIMIT_LENGTH, -1)));
    sqlite3_create_function(h, FitFunction.constData(), 3, SQLITE_UTF8, &m_copiedCut, fitToField, nullptr, nullptr);
    sqlite3_create_function(h, DecimalFunction.constData(), 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            storedDecimal, nullptr, nullptr);
    sqlite3_create_function(h, CopyRowFunction.constData(), 1, SQLITE_UTF8, &m_copyWatch, copyRow, nullptr, nullptr);
    sqlite3_create_function(h, CopyTargetFunction.constData(), 1, SQLITE_UTF8, &m_copyWatch, copyTarget, nullptr,
                            nullptr);
    sqlite3_create_function(h, SpanFunction.constData(), 2, SQLITE_UTF8, &m_rowSeen, noteSpan, nullptr, nullptr);
    bool attached = false;
    try {
        const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                            QStringLiteral("?mode=ro");
        m_system.execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(db::quoteName(AttachedSchema)), {uri});
        attached = true;
        // The copies read the file's tables about once, a range at a time: a few of its pages at hand are enough,
        // where the engine's default would keep megabytes of them for the whole run.
        m_system.execute(QStringLiteral("PRAGMA %1.cache_size = -256").arg(db::quoteName(AttachedSchema)));
        if (sqlite3_db_readonly(h, AttachedSchema.toUtf8().constData()) == 1 && attachedIsHeldFile() &&
            attachedTablesFit()) {
            m_system.execute(QStringLiteral("CREATE TEMP TABLE %1 (seq INTEGER PRIMARY KEY, src TEXT, tgt TEXT)")
                                 .arg(db::quoteName(CopyList)));
            // A copy through the list finds each row's project by its number: the index holds what it reads of
            // it, so that a row costs one look-up.
            m_system.execute(QStringLiteral("CREATE INDEX temp.%1 ON %2 (src, seq, tgt)")
                                 .arg(db::quoteName(CopyList + QStringLiteral("_src")), db::quoteName(CopyList)));
            return true;
        }
    } catch (const db::DbError&) {
    }
    releaseFile(attached);
    return false;
}

// Undoes attachFile: the list of numbers dropped, the file detached (when it was attached), the connection's
// settings put back. Never throws.
void ProjectWriter::releaseFile(bool attached)
{
    try {
        m_system.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(db::quoteName(CopyList)));
    } catch (const db::DbError&) {
    }
    if (attached) {
        try {
            m_system.execute(QStringLiteral("DETACH DATABASE %1").arg(db::quoteName(AttachedSchema)));
        } catch (const db::DbError&) {
            // Closing the connection detaches it as well.
        }
    }
    sqlite3* h = m_system.handle();
    sqlite3_create_function(h, FitFunction.constData(), 3, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    sqlite3_create_function(h, DecimalFunction.constData(), 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                            nullptr, nullptr);
    sqlite3_create_function(h, CopyRowFunction.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    sqlite3_create_function(h, CopyTargetFunction.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    sqlite3_create_function(h, SpanFunction.constData(), 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, m_defensive, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, m_trustedSchema, nullptr);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, m_maxLength);
}

// Whether the file attached by its path is the very file the writer's connection holds open, under whose lock and
// in whose snapshot the run reads: another file renamed over the path since it was opened (a sync tool's or another
// installation's save) is not. The path leads to the held file before and after it leads to the attached one.
bool ProjectWriter::attachedIsHeldFile()
{
    const auto moved = [](sqlite3* h, const QByteArray& schema) {
        int moved = 1;
        return sqlite3_file_control(h, schema.constData(), SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0;
    };
    const QByteArray held("main");
    return !moved(m_file.handle(), held) && !moved(m_system.handle(), AttachedSchema.toUtf8()) &&
           !moved(m_file.handle(), held);
}

// Whether every table read from the attached file is an ordinary table (not a view, not a virtual table) with
// the fields found when the writer was made, none of them hidden or generated.
bool ProjectWriter::attachedTablesFit()
{
    const QString schema = db::quoteName(AttachedSchema);
    for (const auto& t : m_tables) {
        db::Statement kind(
            m_system, QStringLiteral("SELECT type, sql FROM %1.sqlite_schema WHERE name = ?").arg(schema), {t->name});
        if (!kind.next() || kind.text(0) != QLatin1String("table") ||
            kind.text(1).trimmed().startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive) || kind.next())
            return false;
        db::Statement fields(m_system, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?, ?) ORDER BY cid"),
                             {t->name, AttachedSchema});
        QStringList names;
        while (fields.next()) {
            if (fields.integer(1) != 0)
                return false;
            names.append(fields.text(0));
        }
        if (names != t->fileFields)
            return false;
    }
    return true;
}

ProjectWriter::~ProjectWriter()
{
    m_copies.clear();
    m_tables.clear();
    m_pending.clear();
    m_group.reset();
    if (m_attached)
        releaseFile(true);
    try {
        m_system.execute(QStringLiteral("PRAGMA temp_store = %1").arg(m_tempStore));
        m_system.execute(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(m_autoCheckpoint));
    } catch (const db::DbError&) {
        // Only the temporary journals and the checkpoints: the data is not concerned.
    }
    // Once the whole log is in the file, so are the projects whose side files the record outside it names.
    m_system.checkpointInBackground(SideFileJournal::forgetPlacingOnCheckpoint(m_programFolder));
    if (m_readingFile) {
        try {
            m_file.execute(QStringLiteral("COMMIT"));
        } catch (const db::DbError&) {
            // Nothing was written to the file; its lock goes with the connection.
        }
    }
}

bool ProjectWriter::write(const QString& sourceNo, const QString& targetNo, bool overwrite,
                          const QList<SideCopy>& sideFiles, Failure* failure)
{
    QString current;
    std::vector<std::unique_ptr<StagedFile>> staged;
    if (copyable(targetNo)) {
        // Copied with the other new projects of the group when it is settled (see copyGroup).
        try {
            for (const SideCopy& copy : sideFiles)
                if (QFileInfo(copy.source).isFile() && !files::sameFile(copy.source, copy.target))
                    staged.push_back(stage(copy, m_programFolder, targetNo));
            m_group->open();
        } catch (const db::DbError& e) {
            if (failure)
                *failure = {QString(), e.message()};
            return false;
        }
        m_copies.push_back(m_pending.size());
        m_groupNumbers.insert(targetNo);
        m_pendingFiles += int(staged.size());
        m_pending.push_back({sourceNo, targetNo, overwrite, false, std::move(staged), {}});
        return true;
    }
    // The projects before it are stored before it, in their order.
    flushCopies();
    try {
        m_group->open();
        // Written straight into the group unless the group has been written again after a failure (see
        // rewriteGroup); then each project has a savepoint of its own.
        std::optional<db::Transaction> project;
        if (m_savepoints)
            project.emplace(m_system);
        writeTables(sourceNo, targetNo, overwrite, &current);
        for (const SideCopy& copy : sideFiles)
            if (QFileInfo(copy.source).isFile() && !files::sameFile(copy.source, copy.target))
                staged.push_back(stage(copy, m_programFolder, targetNo));
        if (project)
            project->commit();
    } catch (const db::DbError& e) {
        if (failure)
            *failure = {current, e.message()};
        // Part of this project may be in the group: take the group back to the projects before it. So too when
        // the engine has ended the group's transaction by itself (a full disk): the projects before it are no
        // longer in it.
        if (m_group->isOpen() && (!m_savepoints || m_system.transactionLost()))
            rewriteGroup();
        return false;
    }
    if (m_addedRowid != 0)
        m_groupNumbers.insert(targetNo);
    m_pendingFiles += int(staged.size());
    m_pending.push_back({sourceNo, targetNo, overwrite, m_cut, std::move(staged), {}});
    return true;
}

void ProjectWriter::writeTables(const QString& sourceNo, const QString& targetNo, bool overwrite, QString* current)
{
    m_addedRowid = 0;
    m_cut = false;
    const std::optional<qint64> first = firstRow(targetNo);
    for (auto& t : m_tables) {
        *current = t->name;
        if (beforeTableForTests)
            beforeTableForTests(*current);
        if (t->isProjectTable)
            writeProjectRow(*t, sourceNo, targetNo, overwrite ? first : std::nullopt);
        else
            writeChildRows(*t, sourceNo, targetNo, first.has_value());
    }
    current->clear();
}

// A project failed part-way in a group written without savepoints. The group is rolled back and its projects
// written again from the file, now each as a savepoint of its own, so that the failure takes its own project
// only; the rest of the group goes on with savepoints. A project that fails again is marked lost and reported
// when the group is settled.
void ProjectWriter::rewriteGroup()
{
    m_groupNumbers.clear();
    try {
        m_group->rollback();
    } catch (const db::DbError& e) {
        // The connection is unusable: nothing of the group is stored.
        for (Pending& p : m_pending)
            if (p.error.isEmpty())
                p.error = e.message();
    }
    m_savepoints = true;
    for (Pending& p : m_pending) {
        if (!p.error.isEmpty()) {
            p.staged.clear();
            continue;
        }
        try {
            m_group->open();
        } catch (const db::DbError& e) {
            p.error = e.message();
            p.staged.clear();
            continue;
        }
        writeInSavepoint(p);
    }
}

// Writes one waiting project as a savepoint of its own in the open group: stored whole, or marked lost with the
// table it failed at.
void ProjectWriter::writeInSavepoint(Pending& p)
{
    QString current;
    try {
        db::Transaction project(m_system);
        writeTables(p.sourceNo, p.targetNo, p.overwrite, &current);
        project.commit();
    } catch (const db::DbError& e) {
        p.error = current.isEmpty() ? e.message() : current + QStringLiteral("：") + e.message();
        p.staged.clear();
        return;
    }
    p.cut = m_cut;
    if (m_addedRowid != 0)
        m_groupNumbers.insert(p.targetNo);
}

QList<Outcome> ProjectWriter::settle(bool now)
{
    QList<Outcome> outcomes;
    if (m_pending.empty() && !m_group->isOpen())
        return outcomes;
    if (!now && !m_group->due() && m_pendingFiles < MaxPendingFiles && m_pending.size() < MaxGroupProjects)
        return outcomes;
    std::optional<db::DbError> copyFailure;
    try {
        flushCopies();
    } catch (const db::DbError& e) {
        copyFailure = e;
    }
    std::vector<Pending> pending = std::move(m_pending);
    m_pending.clear();
    m_pendingFiles = 0;
    m_savepoints = false;
    try {
        if (copyFailure)
            throw *copyFailure;
        if (beforeCommitForTests)
            beforeCommitForTests();
        // The moves of the staged side files are recorded with the rows: a crash after the commit leaves them to
        // the next start, one before it leaves staged files that the next start removes.
        for (Pending& p : pending) {
            int files = 0;
            for (const auto& file : p.staged)
                files |= file->bit;
            if (p.error.isEmpty() && files != 0)
                p.journalEntry = SideFileJournal::recordImport(m_system, m_programFolder, p.targetNo, files);
        }
        SideFileJournal::faultPoint("rows changed");
        m_group->commit();
        SideFileJournal::faultPoint("committed");
    } catch (const db::DbError& e) {
        try {
            m_group->rollback();
        } catch (const db::DbError&) {
            // The connection is unusable; the projects are reported with the failure that brought us here.
        }
        m_groupNumbers.clear();
        for (const Pending& p : pending) {
            outcomes.append({p.targetNo, p.overwrite, false, false, p.error.isEmpty() ? e.message() : p.error});
        }
        return outcomes; // the staged files are removed with `pending`
    }
    keepGroupNumbers();
    QList<qint64> entries;
    for (const Pending& p : pending)
        if (p.error.isEmpty() && p.journalEntry != 0)
            entries.append(p.journalEntry);
    SideFileJournal::notePlacing(m_system, m_programFolder, entries);
    for (Pending& p : pending) {
        if (!p.error.isEmpty()) {
            outcomes.append({p.targetNo, p.overwrite, false, false, p.error});
            continue;
        }
        Outcome o{p.targetNo, p.overwrite, true, p.cut, {}};
        for (auto& file : p.staged) {
            file->release(); // the journal's now: a file that cannot be moved now is moved by the next start
            QString error;
            if (!files::moveIntoPlace(file->path, file->place, &error) && o.error.isEmpty())
                o.error = error;
            SideFileJournal::faultPoint("file done");
        }
        outcomes.append(o);
    }
    // The entries whose files are in place go; the others stay for the next start.
    try {
        SideFileJournal::carryOut(m_system, m_programFolder, entries);
    } catch (const db::DbError&) {
    }
    return outcomes;
}

bool ProjectWriter::exists(const QString& projectNo) const
{
    if (m_systemNumbers.contains(projectNo) || m_groupNumbers.contains(projectNo))
        return true;
    if (!storedInRun(projectNo))
        return false;
    try {
        return firstRow(projectNo).has_value();
    } catch (const db::DbError&) {
        // Counted as found: the write that follows reads it again and fails with the reason, where a number taken
        // as new could be stored twice.
        return true;
    }
}

// Whether a committed group of this run may have stored the number: its key is among theirs.
bool ProjectWriter::storedInRun(const QString& projectNo) const
{
    return std::binary_search(m_storedKeys.cbegin(), m_storedKeys.cend(), numberKey(projectNo.toUtf8()));
}

// The rowid of the number's first 申报书 row, when the system holds the number; nothing for a number that only a
// copy still waiting holds.
std::optional<qint64> ProjectWriter::firstRow(const QString& projectNo) const
{
    if (const auto held = m_systemNumbers.constFind(projectNo); held != m_systemNumbers.cend())
        return *held;
    if (!m_groupNumbers.contains(projectNo) && !storedInRun(projectNo))
        return std::nullopt;
    db::Statement& first =
        m_system.cached(QStringLiteral("SELECT min(rowid) FROM main.\"申报书\" WHERE \"项目编号\" = ?"));
    first.bind(1, projectNo);
    std::optional<qint64> rowid;
    if (first.next() && !first.isNull(0))
        rowid = first.integer(0);
    first.reset();
    return rowid;
}

// The numbers of the group just committed join the keys of those stored in the run, merged in one step.
void ProjectWriter::keepGroupNumbers()
{
    const auto before = qsizetype(m_storedKeys.size());
    for (const QString& number : std::as_const(m_groupNumbers))
        if (!m_systemNumbers.contains(number))
            m_storedKeys.push_back(numberKey(number.toUtf8()));
    std::sort(m_storedKeys.begin() + before, m_storedKeys.end());
    std::inplace_merge(m_storedKeys.begin(), m_storedKeys.begin() + before, m_storedKeys.end());
    m_storedKeys.erase(std::unique(m_storedKeys.begin(), m_storedKeys.end()), m_storedKeys.end());
    m_groupNumbers.clear();
}

bool ProjectWriter::copyable(const QString& targetNo)
{
    if (!m_attached || exists(targetNo))
        return false;
    for (auto& t : m_tables) {
        if (t->isProjectTable)
            continue;
        loadSystemNumbers(*t);
        if (t->inSystem.contains(targetNo))
            return false;
    }
    return true;
}

// Copies the projects waiting to be copied, as a savepoint of its own in the open group. When that fails, each
// of them is written again on its own, as a savepoint of its own; one that fails then is marked lost, with the
// table it failed at, and reported when the group is settled.
void ProjectWriter::flushCopies()
{
    if (m_copies.empty())
        return;
    const std::vector<size_t> copies = std::move(m_copies);
    m_copies.clear();
    m_group->open();
    try {
        db::Transaction copy(m_system);
        copyGroup(copies);
        copy.commit();
        return;
    } catch (const db::DbError&) {
        // The engine ended the group's transaction with the copy: the projects written before them went with it.
        if (m_system.transactionLost()) {
            rewriteGroup();
            return;
        }
    }
    for (size_t index : copies) {
        Pending& p = m_pending[index];
        m_groupNumbers.remove(p.targetNo);
        writeInSavepoint(p);
    }
}

// One INSERT ... SELECT per table for all the projects in `copies`, over the attached file: each row read is found
// among the group's projects by the watch (CopyWatch), or, where the watch does not do, by a join with a temporary
// list of the projects' numbers filled by bound parameters. Names in the statements are the system's own; the file's
// tables are checked again first, inside the transaction that reads them. Rows go in as write() would put them:
// project by project, each table's rows in the file's order, the project's first 申报书 row only. In a large file
// each statement reads only the range of rowids that holds the group's projects (Spans), so that a run of
// many groups reads the file about twice (once to find the spans, findSpans), not once per group.
void ProjectWriter::copyGroup(const std::vector<size_t>& copies)
{
    if (!attachedTablesFit())
        throw db::DbError(0, QStringLiteral("数据文件的表结构已经改变"));
    if (m_restrictCopies) {
        // Found again should the file have been changed since (by another connection, between two groups).
        const qint64 version =
            m_system.scalar(QStringLiteral("PRAGMA %1.data_version").arg(db::quoteName(AttachedSchema))).toLongLong();
        if (!m_spansFound || version != m_spansVersion)
            findSpans();
        m_spansVersion = version;
    }
    const QString list = QStringLiteral("temp.") + db::quoteName(CopyList);
    const QString schema = db::quoteName(AttachedSchema);
    std::vector<quint32> keys; // of the group's numbers in the file, for the ranges
    // The copies find the group's projects among the rows they read by the members; a number the group copies
    // twice (under two numbers of the system) needs the list's join.
    m_copyWatch.members.clear();
    m_copyWatch.members.reserve(qsizetype(copies.size()));
    bool numbersTwice = false;
    bool renumbered = false;
    for (size_t i = 0; i < copies.size(); ++i) {
        const Pending& p = m_pending[copies[i]];
        const QByteArray source = p.sourceNo.toUtf8();
        if (m_restrictCopies)
            keys.push_back(numberKey(source));
        if (m_copyWatch.members.contains(source))
            numbersTwice = true;
        else
            m_copyWatch.members.insert(source, {qint64(i), p.targetNo.toUtf8()});
        renumbered = renumbered || p.targetNo != p.sourceNo;
    }
    // The list of the group's numbers, filled when a copy first needs it: one that goes through the list in place of
    // the watch.
    bool listed = false;
    const auto fillList = [&] {
        if (listed)
            return;
        m_system.execute(QStringLiteral("DELETE FROM %1").arg(list));
        db::Statement add(m_system, QStringLiteral("INSERT INTO %1 (seq, src, tgt) VALUES (?, ?, ?)").arg(list));
        for (size_t i = 0; i < copies.size(); ++i) {
            const Pending& p = m_pending[copies[i]];
            add.reset();
            add.bind(1, qint64(i));
            add.bind(2, p.sourceNo);
            add.bind(3, p.targetNo);
            add.exec();
        }
        listed = true;
    };
    const auto membersEnd = qScopeGuard([this] { m_copyWatch.members.clear(); });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The buckets of the 申报书 rows of the group's keys.
    std::vector<size_t> buckets;
    for (const quint32 key : keys) {
        const auto [from, to] = m_spans->rowsOf(key);
        for (size_t i = from; i < to; ++i)
            buckets.push_back(m_spans->bucket(m_spans->rows[i].rowid));
    }
    std::sort(buckets.begin(), buckets.end());
    buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
    m_copiedCut.clear();
    for (auto& t : m_tables) {
        // The rowids that hold the group's rows in the file's table; all of them unless the spans are known.
        qint64 low = std::numeric_limits<qint64>::min();
        qint64 high = std::numeric_limits<qint64>::max();
        if (m_restrictCopies && !t->ranges.empty()) {
            low = std::numeric_limits<qint64>::max();
            high = std::numeric_limits<qint64>::min();
            for (const size_t b : buckets) {
                const Table::Range& range = t->ranges[b];
                if (!range.empty()) {
                    low = std::min<qint64>(low, range.low);
                    high = std::max<qint64>(high, range.high);
                }
            }
            // None of the group's projects has rows here: nothing to copy (the 申报书 copy then finds none and
            // fails as it would without the spans).
            if (low > high && !t->isProjectTable)
                continue;
        }
        // Each value as the system stores it: a text cut to its field's size in GBK bytes (only a text longer than
        // the size in UTF-8 goes through the function, which would hand every value back as a copy; CAST AS TEXT
        // stores what the function stores), a real number of a single-precision field within its decimals. `target`
        // stands for the number the row's project is stored under, which the fit function notes for a text it cut.
        QStringList values;
        QVariantList params;
        for (int i = 0; i < t->systemFields.size(); ++i) {
            const QString& f = t->systemFields[i];
            const QString value = QStringLiteral("f.") + db::quoteName(f);
            if (f == NumberField) {
                values.append(QStringLiteral("%TARGET%"));
            } else if (t->sizes[i] > 0) {
                values.append(QStringLiteral("CASE WHEN length(CAST(%2 AS BLOB)) <= ? THEN CAST(%2 AS TEXT) "
                                             "ELSE %1(%2, ?, %TARGET%) END")
                                  .arg(QString::fromLatin1(FitFunction), value));
                params.append(t->sizes[i]);
                params.append(t->sizes[i]);
            } else if (t->texts[i]) {
                values.append(QStringLiteral("CAST(%1 AS TEXT)").arg(value));
            } else if (t->singles[i]) {
                values.append(QStringLiteral("%1(%2, ?)").arg(QString::fromLatin1(DecimalFunction), value));
                params.append(f);
            } else {
                values.append(value);
            }
        }
        params.append(low);
        params.append(high);
        const QString table = db::quoteName(t->name);
        // The statement that copies the rows `from` the file, the number they are stored under being `target`.
        const auto copy = [&](const QString& target, const QString& from) {
            if (copyForTests)
                copyForTests(t->name);
            return m_system.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM ")
                                            .arg(table, joinedNames(t->systemFields), values.join(QStringLiteral(", ")))
                                            .replace(QStringLiteral("%TARGET%"), target) +
                                        from,
                                    params);
        };
        // Read without the list, a row is stored under its project's number in the system: the number it holds in
        // the file unless the group changes some. The watch (copy_row) finds the row's project among the group's.
        const QString number = QStringLiteral("CAST(f.\"项目编号\" AS TEXT)");
        const QString storedNumber =
            renumbered ? QStringLiteral("%1(%2)").arg(QString::fromLatin1(CopyTargetFunction), number) : number;
        const QString watch = QStringLiteral("%1(%2)").arg(QString::fromLatin1(CopyRowFunction), number);
        if (t->isProjectTable) {
            // Through the list of numbers, in its own order: the rows go in as they are read, none of them held
            // back to be sorted (a group can hold thousands of projects with their long texts). The range holds
            // every row of the group's numbers, so the first row of each within it is its first in the file.
            const QString listed =
                QStringLiteral("%3 AS g CROSS JOIN (SELECT CAST(\"项目编号\" AS TEXT) AS k, min(rowid) AS r FROM %1.%2 "
                               "WHERE rowid BETWEEN ? AND ? GROUP BY 1) AS firsts ON firsts.k = g.src CROSS JOIN %1.%2 "
                               "AS f ON f.rowid = firsts.r ORDER BY g.seq")
                    .arg(schema, table, list);
            // Usually the group's projects come in the file's order, each number once: the range is then read as
            // it lies, the first row of each of the group's numbers copied (copy_row), as long as the watch finds
            // them in the group's order. Otherwise the copy is taken back and made through the list. A group that
            // copies a number twice goes through the list at once.
            int rows = -1;
            if (!numbersTwice) {
                m_copyWatch.beginTable(true);
                db::Transaction asFound(m_system);
                rows = copy(storedNumber,
                            QStringLiteral("%1.%2 AS f WHERE f.rowid BETWEEN ? AND ? AND %3 ORDER BY f.rowid")
                                .arg(schema, table, watch));
                if (m_copyWatch.inOrder)
                    asFound.commit();
                else
                    rows = -1;
            }
            if (rows < 0) {
                fillList();
                rows = copy(QStringLiteral("g.tgt"), listed);
            }
            if (rows != int(copies.size()))
                throw db::DbError(0, NotFound.arg(QString()));
        } else {
            // Read in the file's order, the rows usually come project by project already: they are copied as read,
            // found among the group's projects and watched as they go (copy_row). Only when they do not come in the
            // group's order is the table's copy taken back and made again through the list, sorted by project.
            m_copyWatch.beginTable();
            if (!numbersTwice) {
                db::Transaction asFound(m_system);
                copy(storedNumber, QStringLiteral("%1.%2 AS f WHERE f.rowid BETWEEN ? AND ? AND %3 ORDER BY f.rowid")
                                       .arg(schema, table, watch));
                if (m_copyWatch.inOrder)
                    asFound.commit();
            } else {
                m_copyWatch.inOrder = false;
            }
            if (!m_copyWatch.inOrder) {
                fillList();
                copy(QStringLiteral("g.tgt"),
                     QStringLiteral(
                         "%1.%2 AS f CROSS JOIN %3 AS g ON g.src = CAST(f.\"项目编号\" AS TEXT) WHERE f.rowid "
                         "BETWEEN ? AND ? ORDER BY g.seq, f.rowid")
                         .arg(schema, table, list));
            }
        }
    }
    for (size_t index : copies) {
        Pending& p = m_pending[index];
        p.cut = m_copiedCut.contains(p.targetNo);
    }
}

// Learns where each project number's rows lie in each of the attached file's tables (Spans), by one pass
// over the tables' number fields in rowid order, through the attached file in the group's own reading of it:
// before the first group copy, and again for a file that changed since. Runs inside the transaction of a group copy,
// after its check of the file's tables.
void ProjectWriter::findSpans()
{
    // 申报书 first: the other tables' rows are placed by its rows.
    noteProjects();
    const auto notingEnds = qScopeGuard([this] { m_rowSeen = nullptr; });
    for (auto& t : m_tables) {
        if (t->isProjectTable)
            continue;
        t->beginSpans(*m_spans);
        m_rowSeen = [this, t = t.get()](qint64 rowid, QByteArrayView number) { t->noteRow(*m_spans, rowid, number); };
        m_system.scalar(
            QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3(rowid, \"项目编号\")")
                .arg(db::quoteName(AttachedSchema), db::quoteName(t->name), QString::fromLatin1(SpanFunction)));
        t->endSpans();
    }
    m_spansFound = true;
}

// Learns where the attached file's 申报书 rows lie (Spans, and 申报书's own ranges) by one pass over its number field
// in rowid order. Runs inside the transaction of a group copy, after its check of the file's tables.
void ProjectWriter::noteProjects()
{
    Table& projects = *m_tables.first(); // attachFile attaches only a file whose tables begin with 申报书
    db::Statement scan(m_system, QStringLiteral("SELECT rowid, CAST(\"项目编号\" AS TEXT) FROM %1.%2 ORDER BY rowid")
                                     .arg(db::quoteName(AttachedSchema), db::quoteName(projects.name)));
    m_spans->beginProjects();
    while (m_spans->usable && scan.next())
        if (!scan.isNull(1))
            m_spans->noteProject(scan.integer(0), scan.utf8(1));
    m_spans->endProjects(projects);
}

void ProjectWriter::loadSystemNumbers(Table& t)
{
    if (t.numbersLoaded)
        return;
    db::Statement numbers(m_system,
                          QStringLiteral("SELECT DISTINCT \"项目编号\" FROM main.%1").arg(db::quoteName(t.name)));
    while (numbers.next())
        t.inSystem.insert(numbers.text(0));
    t.numbersLoaded = true;
}

void ProjectWriter::prepare(Table& t)
{
    if (t.indexed)
        return;
    db::Statement scan(m_file, QStringLiteral("SELECT rowid, %1 FROM main.%2 ORDER BY rowid")
                                   .arg(db::quoteName(t.keyField), db::quoteName(t.name)));
    // A project's rows usually follow one another: one look-up per project, and one run of rows.
    QString lastKey;
    QList<Table::Run>* runs = nullptr;
    while (scan.next()) {
        if (scan.isNull(1))
            continue;
        const qint64 rowid = scan.integer(0);
        const QString key = scan.text(1);
        if (!runs || key != lastKey) {
            runs = &t.runsByKey[key];
            lastKey = key;
        }
        if (!runs->isEmpty() && runs->last().last + 1 == rowid)
            runs->last().last = rowid;
        else
            runs->append({rowid, rowid});
    }
    t.indexed = true;
    t.read = std::make_unique<db::Statement>(
        m_file, QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                    .arg(joinedNames(t.matchedFields), db::quoteName(t.name)));
    QStringList marks, sets;
    for (const QString& f : t.systemFields) {
        marks.append(QStringLiteral("?"));
        sets.append(QStringLiteral("%1 = coalesce(?, %1)").arg(db::quoteName(f)));
    }
    t.insert = std::make_unique<db::Statement>(
        m_system, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                      .arg(db::quoteName(t.name), joinedNames(t.systemFields), marks.join(QLatin1Char(','))));
    if (t.isProjectTable) {
        t.update =
            std::make_unique<db::Statement>(m_system, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?")
                                                          .arg(db::quoteName(t.name), sets.join(QStringLiteral(", "))));
        return;
    }
    t.remove = std::make_unique<db::Statement>(
        m_system, QStringLiteral("DELETE FROM main.%1 WHERE \"项目编号\" = ?").arg(db::quoteName(t.name)));
    loadSystemNumbers(t);
}

void ProjectWriter::writeProjectRow(Table& t, const QString& sourceNo, const QString& targetNo,
                                    std::optional<qint64> overwritten)
{
    prepare(t);
    const auto runs = t.runsByKey.constFind(sourceNo);
    if (runs == t.runsByKey.cend())
        throw db::DbError(0, QStringLiteral("数据文件中没有找到项目编号为'%1'的记录").arg(sourceNo));
    const qint64 first = runs->first().first;
    t.read->rewind();
    t.read->bind(1, first);
    t.read->bind(2, first);
    if (!t.read->next())
        throw db::DbError(0, QStringLiteral("数据文件中没有找到项目编号为'%1'的记录").arg(sourceNo));

    db::Statement* out = t.insert.get();
    if (overwritten) {
        out = t.update.get();
        out->rewind();
        out->bind(int(t.systemFields.size()) + 1, *overwritten);
    } else {
        out->rewind();
    }
    bindRow(t, *out, targetNo);
    out->exec();
    if (out == t.insert.get())
        m_addedRowid = m_system.lastInsertId();
    t.read->rewind();
}

void ProjectWriter::writeChildRows(Table& t, const QString& sourceNo, const QString& targetNo, bool known)
{
    prepare(t);
    const auto runs = t.runsByKey.constFind(sourceNo);
    // A table without rows of the project leaves the project's rows in the system as they are.
    if (runs == t.runsByKey.cend())
        return;
    // Only a number the table holds rows of has rows to remove: one the system held, or one stored in this run
    // (a group copy does not note its numbers in inSystem).
    if (t.inSystem.contains(targetNo) || known) {
        t.remove->reset();
        t.remove->bind(1, targetNo);
        t.remove->exec();
    } else {
        t.inSystem.insert(targetNo);
    }
    for (const Table::Run& run : *runs) {
        t.read->rewind();
        t.read->bind(1, run.first);
        t.read->bind(2, run.last);
        qint64 left = run.last - run.first + 1;
        while (left > 0) {
            const int rows = int(std::min<qint64>(left, MaxRowsPerInsert));
            db::Statement& out = insertStatement(t, rows);
            out.rewind();
            int bound = 0;
            for (; bound < rows && t.read->next(); ++bound)
                bindRow(t, out, targetNo, bound * int(t.systemFields.size()));
            if (bound < rows)
                throw db::DbError(0, QStringLiteral("数据文件中没有找到项目编号为'%1'的记录").arg(sourceNo));
            out.exec();
            left -= rows;
        }
    }
    t.read->rewind();
}

db::Statement& ProjectWriter::insertStatement(Table& t, int rows)
{
    auto& s = t.insertMany[rows - 1];
    if (!s) {
        QStringList marks;
        for (int i = 0; i < t.systemFields.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList values;
        for (int r = 0; r < rows; ++r)
            values.append(row);
        s = std::make_unique<db::Statement>(
            m_system, QStringLiteral("INSERT INTO main.%1 (%2) VALUES %3")
                          .arg(db::quoteName(t.name), joinedNames(t.systemFields), values.join(QLatin1Char(','))));
    }
    return *s;
}

// Binds the file's row in hand to the system fields of `out`, the project number as `targetNo`, each text cut
// to the declared size of its field, each real number of a single-precision field within its decimals.
void ProjectWriter::bindRow(Table& t, db::Statement& out, const QString& targetNo, int offset)
{
    for (int i = 0; i < t.systemFields.size(); ++i) {
        if (i == t.numberPosition) {
            out.bind(offset + i + 1, targetNo);
            continue;
        }
        // Within the size in UTF-8 is within it in GBK: only a longer value is looked at as text.
        const int size = t.sizes[i];
        if (size > 0 && t.read->byteSize(i) > size) {
            const QString text = t.read->text(i);
            if (!values::fitsGbk(text, size)) {
                out.bind(offset + i + 1, values::gbkLeft(text, size));
                m_cut = true;
                continue;
            }
        }
        if (t.singles[i]) {
            if (const QVariant v = t.read->value(i); v.typeId() == QMetaType::Double) {
                out.bind(offset + i + 1, values::storedSingle(t.systemFields[i], v.toDouble()));
                continue;
            }
        }
        if (t.texts[i])
            out.bindColumnAsText(offset + i + 1, *t.read, i);
        else
            out.bindColumn(offset + i + 1, *t.read, i);
    }
}

} // namespace ImportStore
