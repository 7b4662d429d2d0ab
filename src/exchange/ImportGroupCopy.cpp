#include "exchange/ImportGroupCopy.h"

#include "db/FaultPoint.h"
#include "db/SqlFunction.h"
#include "exchange/ImportValueRule.h"
#include "values/AmountText.h"
#include "values/LongText.h"
#include "values/SingleText.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <limits>

namespace ImportStore {

namespace {

// The schema name under which the exchange file is attached to the system connection, and the temporary table
// that lists the projects copied together.
const QString AttachedSchema = QStringLiteral("import_file");
const QString CopyList = QStringLiteral("import_projects");
const QString NotFound = QStringLiteral("数据文件中没有找到项目编号为'%1'的记录");

// The SQL functions of the group copies, defined on the system connection while the file is attached.
// fit(value, size, project number) puts each value of a field with a declared size (a text field): the value as
// text, cut to the size by the value rule when it is longer, the project number noted when it cut. A value the file
// holds as bytes becomes text of the same bytes, as the engine's CAST makes it.
constexpr const char* FitFunction = "velk_fit_to_field";
// decimal(value, field name) puts each value of a single-precision field: a real value as the value rule stores it,
// any other value as it is.
constexpr const char* DecimalFunction = "velk_stored_decimal";
// number(value, field name, single) puts a text (or bytes) that the file holds for a number field: the number it
// holds by the value rule (ImportValueRule::numberOfText), or the statement fails, naming the field and the text; so
// it does for an infinite number.
constexpr const char* NumberFunction = "velk_stored_number";
// date(value, field name) puts each value that the file holds for a date field: Null as it is, any other the date it
// gives by the value rule (ImportValueRule::dateOfText) in its moment's text, or the statement fails, naming the field
// and the value.
constexpr const char* DateFunction = "velk_stored_date";
// The functions through which a group copy reads the file's rows without joining them to the list of the group's
// projects, over the CopyWatch. copy_row(number) is 1 for a row of one of the group's projects (in a copy of first
// rows only, for the first row of each), else 0. For the rows it takes, it clears `inOrder` when the project's place
// in the group is lower than the one before. copy_target(number) is the number the row's project is stored under.
constexpr const char* CopyRowFunction = "velk_copy_row";
constexpr const char* CopyTargetFunction = "velk_copy_target";
// The function through which the pass finding a large file's spans notes where each project's rows lie as it reads
// a table: note(rowid, number) hands both, the number as text, to m_rowSeen, and is 0. As the condition
// of a statement on the file's table alone, it is called for every row the engine reads of the table, and the
// statement selects none.
constexpr const char* SpanFunction = "velk_note_span";

} // namespace

quint32 numberKey(QByteArrayView utf8)
{
    if (db::faultHookSet() && db::faultPoint(db::fault::ImportOneKey))
        return 7u;
    const size_t h = qHash(utf8, 0);
    return quint32(h ^ (quint64(h) >> 32));
}

QString joinedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted.append(db::quoteName(n));
    return quoted.join(QStringLiteral(", "));
}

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

const ProjectWriter::GroupCopy::CopyWatch::Member* ProjectWriter::GroupCopy::CopyWatch::find(QByteArrayView number)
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

void ProjectWriter::GroupCopy::CopyWatch::beginTable(bool firstRowsOnly)
{
    taken.assign(firstRowsOnly ? size_t(members.size()) : 0, false);
    last = -1;
    inOrder = true;
    m_asked = false;
    m_lastMember = nullptr;
}

ProjectWriter::GroupCopy::GroupCopy(db::Database& system, db::Database& file,
                                    const QList<std::shared_ptr<Table>>& tables)
    : m_system(system), m_file(file), m_tables(tables), m_spans(std::make_unique<Spans>())
{
}

std::unique_ptr<ProjectWriter::GroupCopy> ProjectWriter::GroupCopy::attach(db::Database& system, db::Database& file,
                                                                           const QList<std::shared_ptr<Table>>& tables)
{
    std::unique_ptr<GroupCopy> copy(new GroupCopy(system, file, tables));
    if (!copy->attachFile(file.path()))
        return nullptr;
    // A file of more projects than a group holds is copied a range of each table at a time (see copy).
    try {
        copy->m_restrictCopies =
            system.scalar(QStringLiteral("SELECT max(rowid) FROM %1.\"申报书\"").arg(db::quoteName(AttachedSchema)))
                .toLongLong() > qint64(MaxGroupProjects);
    } catch (const db::DbError&) {
        // Copied whole, as a smaller file is.
    }
    return copy;
}

ProjectWriter::GroupCopy::~GroupCopy()
{
    if (m_attached)
        releaseFile(true);
}

// See attach.
bool ProjectWriter::GroupCopy::attachFile(const QString& path)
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
    db::faultPoint(db::fault::ImportAttach);
    m_saved = db::safeguards(m_system);
    // A value is held to the size the file's own connection allows.
    db::setSafeguards(m_system, {true, false, std::min(m_saved.maxValueBytes, db::safeguards(m_file).maxValueBytes)});
    bool attached = false;
    try {
        defineFunctions();
        const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                            QStringLiteral("?mode=ro");
        m_system.execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(db::quoteName(AttachedSchema)), {uri});
        attached = true;
        // The copies read the file's tables about once, a range at a time: a few of its pages at hand are enough,
        // where the engine's default would keep megabytes of them for the whole run.
        m_system.execute(QStringLiteral("PRAGMA %1.cache_size = -256").arg(db::quoteName(AttachedSchema)));
        if (db::isReadOnly(m_system, AttachedSchema) && attachedIsHeldFile() && attachedTablesFit()) {
            m_system.execute(QStringLiteral("CREATE TEMP TABLE %1 (seq INTEGER PRIMARY KEY, src TEXT, tgt TEXT)")
                                 .arg(db::quoteName(CopyList)));
            // A copy through the list finds each row's project by its number: the index holds what it reads of
            // it, so that a row costs one look-up.
            m_system.execute(QStringLiteral("CREATE INDEX temp.%1 ON %2 (src, seq, tgt)")
                                 .arg(db::quoteName(CopyList + QStringLiteral("_src")), db::quoteName(CopyList)));
            m_attached = true;
            return true;
        }
    } catch (const db::DbError&) {
    }
    releaseFile(attached);
    return false;
}

// The SQL functions of the copies (see FitFunction and the others), each over the value rule or the copy's state.
void ProjectWriter::GroupCopy::defineFunctions()
{
    db::defineFunction(m_system, FitFunction, 3, [this](const db::SqlArgs& args, db::SqlResult& result) {
        const db::SqlValue value = args[0];
        if (value.hasBytes()) {
            const QByteArrayView bytes = value.utf8();
            const int size = int(args[1].integer());
            if (const auto cut =
                    size > 0 ? ImportValueRule::cutToField(bytes, size) : ImportValueRule::cutLongText(bytes)) {
                result.setText(cut->toUtf8());
                if (m_cut)
                    m_cut->insert(QString::fromUtf8(args[2].utf8()));
                return;
            }
            if (value.isBlob()) {
                result.setText(bytes);
                return;
            }
        }
        result.setValue(value);
    });
    // The field's name is a parameter of the statement: made a QString once per statement and field.
    db::defineFunction(
        m_system, DecimalFunction, 2,
        [name = QByteArray(), field = QString()](const db::SqlArgs& args, db::SqlResult& result) mutable {
            if (!args[0].isReal()) {
                result.setValue(args[0]);
                return;
            }
            if (const QByteArrayView asked = args[1].utf8(); asked != name || field.isNull()) {
                name = asked.toByteArray();
                field = QString::fromUtf8(name);
            }
            result.setReal(ImportValueRule::storedDecimal(field, args[0].real()));
        },
        db::Deterministic);
    db::defineFunction(
        m_system, NumberFunction, 3,
        [](const db::SqlArgs& args, db::SqlResult& result) {
            const db::SqlValue value = args[0];
            if (!value.hasBytes()) {
                // An infinite real, or a number beyond an amount field's range: refused by the rule.
                const QString field = QString::fromUtf8(args[1].utf8());
                if (value.isReal()) {
                    ImportValueRule::checkFinite(field, value.real());
                    if (args[2].integer() != 0) {
                        result.setReal(ImportValueRule::storedDecimal(field, value.real()));
                        return;
                    }
                } else if (!value.isNull()) {
                    ImportValueRule::checkFinite(field, double(value.integer()));
                }
                result.setValue(value);
                return;
            }
            const QVariant number =
                ImportValueRule::numberOfText(value.utf8(), QString::fromUtf8(args[1].utf8()), args[2].integer() != 0);
            if (number.typeId() == QMetaType::LongLong)
                result.setInteger(number.toLongLong());
            else if (number.typeId() == QMetaType::Double)
                result.setReal(number.toDouble());
        },
        db::Deterministic);
    db::defineFunction(
        m_system, DateFunction, 2,
        [](const db::SqlArgs& args, db::SqlResult& result) {
            const db::SqlValue value = args[0];
            if (value.isNull())
                return;
            const QVariant date = ImportValueRule::dateOfText(value.utf8(), QString::fromUtf8(args[1].utf8()));
            if (!date.isNull())
                result.setText(date.toString().toUtf8());
        },
        db::Deterministic);
    db::defineFunction(m_system, CopyRowFunction, 1, [this](const db::SqlArgs& args, db::SqlResult& result) {
        const CopyWatch::Member* member = args[0].isNull() ? nullptr : m_copyWatch.find(args[0].utf8());
        if (!member || !m_copyWatch.take(*member)) {
            result.setInteger(0);
            return;
        }
        if (member->seq < m_copyWatch.last)
            m_copyWatch.inOrder = false;
        m_copyWatch.last = member->seq;
        result.setInteger(1);
    });
    db::defineFunction(m_system, CopyTargetFunction, 1, [this](const db::SqlArgs& args, db::SqlResult& result) {
        const CopyWatch::Member* member = args[0].isNull() ? nullptr : m_copyWatch.find(args[0].utf8());
        if (member) // the text stays as it is until the statement is over
            result.setLastingText(member->target);
        else
            result.setNull();
    });
    db::defineFunction(m_system, SpanFunction, 2, [this](const db::SqlArgs& args, db::SqlResult& result) {
        if (m_rowSeen && !args[1].isNull())
            m_rowSeen(args[0].integer(), args[1].utf8());
        result.setInteger(0);
    });
}

// Undoes attachFile: the list of numbers dropped, the file detached (when it was attached), the functions removed,
// the connection's settings put back. Never throws.
void ProjectWriter::GroupCopy::releaseFile(bool attached)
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
    db::removeFunction(m_system, FitFunction, 3);
    db::removeFunction(m_system, DecimalFunction, 2);
    db::removeFunction(m_system, NumberFunction, 3);
    db::removeFunction(m_system, DateFunction, 2);
    db::removeFunction(m_system, CopyRowFunction, 1);
    db::removeFunction(m_system, CopyTargetFunction, 1);
    db::removeFunction(m_system, SpanFunction, 2);
    db::setSafeguards(m_system, m_saved);
}

// Whether the file attached by its path is the very file the writer's connection holds open, under whose lock and
// in whose snapshot the run reads: another file renamed over the path since it was opened (a sync tool's or another
// installation's save) is not. The path leads to the held file before and after it leads to the attached one.
bool ProjectWriter::GroupCopy::attachedIsHeldFile()
{
    const QString held = QStringLiteral("main");
    return !db::hasMoved(m_file, held) && !db::hasMoved(m_system, AttachedSchema) && !db::hasMoved(m_file, held);
}

// Whether every table read from the attached file is an ordinary table (not a view, not a virtual table) with
// the fields found when the writer was made, none of them hidden or generated.
bool ProjectWriter::GroupCopy::attachedTablesFit()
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

// One INSERT ... SELECT per table for all the projects, over the attached file: each row read is found
// among the group's projects by the watch (CopyWatch), or, where the watch does not do, by a join with a temporary
// list of the projects' numbers filled by bound parameters. Names in the statements are the system's own; the file's
// tables are checked again first, inside the transaction that reads them. Rows go in as write() would put them:
// project by project, each table's rows in the file's order, the project's first 申报书 row only. In a large file
// each statement reads only the range of rowids that holds the group's projects (Spans), so that a run of
// many groups reads the file about twice (once to find the spans, findSpans), not once per group.
void ProjectWriter::GroupCopy::copy(const std::vector<Project>& copies, QSet<QString>* cut)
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
        const Project& p = copies[i];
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
            const Project& p = copies[i];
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
    m_cut = cut;
    const auto cutEnd = qScopeGuard([this] { m_cut = nullptr; });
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
            } else if (t->dates[i]) {
                // A date field's value: the date it gives in the stored form, or the copy fails and its projects
                // are written one by one, the one that holds it refused.
                values.append(QStringLiteral("%1(%2, ?)").arg(QLatin1String(DateFunction), value));
                params.append(f);
            } else if (t->sizes[i] > 0) {
                values.append(QStringLiteral("CASE WHEN length(CAST(%2 AS BLOB)) <= ? THEN CAST(%2 AS TEXT) "
                                             "ELSE %1(%2, ?, %TARGET%) END")
                                  .arg(QLatin1String(FitFunction), value));
                params.append(t->sizes[i]);
                params.append(t->sizes[i]);
            } else if (t->texts[i]) {
                // A memo's text longer than the program keeps is cut to what it keeps, and noted likewise.
                values.append(QStringLiteral("CASE WHEN length(CAST(%2 AS BLOB)) <= ? THEN CAST(%2 AS TEXT) "
                                             "ELSE %1(%2, 0, %TARGET%) END")
                                  .arg(QLatin1String(FitFunction), value));
                params.append(qlonglong(values::LongTextChars));
            } else {
                // A single-precision field's real within its decimals.
                QString reading = value;
                QVariantList readingParams;
                if (t->singles[i]) {
                    reading = QStringLiteral("%1(%2, ?)").arg(QLatin1String(DecimalFunction), value);
                    readingParams.append(f);
                }
                // A text in a number field: the number it holds, or the copy fails and its projects are written
                // one by one, the one that holds it refused.
                // So does an infinite real, and a number beyond the range of an amount field.
                if (t->numbers[i]) {
                    values.append(QStringLiteral("CASE WHEN typeof(%2) IN (char(116, 101, 120, 116), "
                                                 "char(98, 108, 111, 98)) OR abs(%2) = 9e999 OR abs(%2) > ? "
                                                 "THEN %1(%2, ?, ?) ELSE %3 END")
                                      .arg(QLatin1String(NumberFunction), value, reading));
                    params.append(values::isAmountField(f) ? values::LargestAmount
                                                           : std::numeric_limits<double>::infinity());
                    params.append(f);
                    params.append(t->singles[i] ? 1 : 0);
                } else {
                    values.append(reading);
                }
                params += readingParams;
            }
        }
        params.append(low);
        params.append(high);
        const QString table = db::quoteName(t->name);
        // The statement that copies the rows `from` the file, the number they are stored under being `target`.
        const auto copy = [&](const QString& target, const QString& from) {
            db::faultPoint(db::fault::ImportCopy, t->name);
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
            renumbered ? QStringLiteral("%1(%2)").arg(QLatin1String(CopyTargetFunction), number) : number;
        const QString watch = QStringLiteral("%1(%2)").arg(QLatin1String(CopyRowFunction), number);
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
}

// Learns where each project number's rows lie in each of the attached file's tables (Spans), by one pass
// over the tables' number fields in rowid order, through the attached file in the group's own reading of it:
// before the first group copy, and again for a file that changed since. Runs inside the transaction of a group copy,
// after its check of the file's tables.
void ProjectWriter::GroupCopy::findSpans()
{
    // 申报书 first: the other tables' rows are placed by its rows.
    noteProjects();
    const auto notingEnds = qScopeGuard([this] { m_rowSeen = nullptr; });
    for (auto& t : m_tables) {
        if (t->isProjectTable)
            continue;
        t->beginSpans(*m_spans);
        m_rowSeen = [this, t = t.get()](qint64 rowid, QByteArrayView number) { t->noteRow(*m_spans, rowid, number); };
        m_system.scalar(QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3(rowid, \"项目编号\")")
                            .arg(db::quoteName(AttachedSchema), db::quoteName(t->name), QLatin1String(SpanFunction)));
        t->endSpans();
    }
    m_spansFound = true;
}

// Learns where the attached file's 申报书 rows lie (Spans, and 申报书's own ranges) by one pass over its number field
// in rowid order. Runs inside the transaction of a group copy, after its check of the file's tables.
void ProjectWriter::GroupCopy::noteProjects()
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

} // namespace ImportStore
