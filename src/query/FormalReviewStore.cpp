#include "query/FormalReviewStore.h"

#include "db/Database.h"
#include "query/KeywordSimilarity.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Whether a comes before b in SQLite's order of texts (BINARY: by their UTF-8 bytes, that is by code points). UTF-16
// puts the surrogates of the characters beyond U+FFFF before U+E000 to U+FFFF, where by code points they come after.
bool textBefore(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar x = a[i];
        const QChar y = b[i];
        if (x == y)
            continue;
        if (x.isSurrogate() != y.isSurrogate())
            return y.isSurrogate();
        return x < y;
    }
    return a.size() < b.size();
}

// UTF-8 texts as keys, found by a view of the engine's text without making a string to look one up.
struct Utf8Hash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename T> using Utf8Map = std::unordered_map<std::string, T, Utf8Hash, std::equal_to<>>;

std::string_view view(QByteArrayView utf8)
{
    return {utf8.data(), size_t(utf8.size())};
}

// Texts that recur over many rows (a year, a level, a category), each made once and shared by the rows.
class SharedTexts
{
public:
    QString text(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return QString(QLatin1String(""));
        auto it = m_texts.find(view(utf8));
        if (it == m_texts.end())
            it = m_texts.emplace(std::string(view(utf8)), QString::fromUtf8(utf8)).first;
        return it->second;
    }

private:
    Utf8Map<QString> m_texts;
};

struct JoinedNames
{
    QString joined; // the names in 名次 order, joined by ','
    int count = 0;
};

// One part of a table: its rows whose rowid lies in [from, to].
struct Part
{
    enum Table { Projects, Contributors, Units } table;
    qint64 from;
    qint64 to;
};

// How far the reading of a part has come, as the rowids it has passed: added up over the parts read side by side,
// each part adding its way now and then; or, where the caller's thread reads, told to the caller after each row. A
// part read to its end has passed its whole span, so that the spans of the parts add up to the total told.
class ReadPosition
{
public:
    ReadPosition(std::atomic<qint64>& passed, const Part& part, const std::function<void()>* eachRow)
        : m_passed(passed), m_to(part.to), m_last(part.from - 1), m_eachRow(eachRow)
    {
    }
    ~ReadPosition() { m_passed += m_unsaid + (m_to - m_last); }
    ReadPosition(const ReadPosition&) = delete;
    ReadPosition& operator=(const ReadPosition&) = delete;
    // The row read has this rowid. Rows found through an index come in another order: the highest rowid read
    // tells how far the part has come.
    void at(qint64 rowid)
    {
        if (rowid > m_last) {
            m_unsaid += rowid - m_last;
            m_last = rowid;
        }
        if (m_eachRow) {
            m_passed += m_unsaid;
            m_unsaid = 0;
            (*m_eachRow)();
        } else if (++m_rows == 1024) {
            m_passed += m_unsaid;
            m_unsaid = 0;
            m_rows = 0;
        }
    }

private:
    std::atomic<qint64>& m_passed;
    const qint64 m_to;
    qint64 m_last;
    const std::function<void()>* m_eachRow;
    qint64 m_unsaid = 0;
    int m_rows = 0;
};

// The 申报书 rows of a part, in rowid order.
struct ProjectRows
{
    QList<FormalReviewStore::Project> projects;
    std::vector<std::string> numbers; // 项目编号 as the engine's UTF-8
    std::vector<char> noNumber;       // 项目编号 Null: first in SQLite's order
};

void readProjects(db::Database& db, const std::optional<QString>& year, const Part& part, ProjectRows& out,
                  ReadPosition& position)
{
    QString sql = QStringLiteral("SELECT rowid, \"年度\", \"项目编号\", \"中文名称\", \"推荐等级\", \"成果类别\", "
                                 "\"类别编号\", \"主题词\", \"项目编号\" IS NULL FROM \"申报书\" "
                                 "WHERE rowid BETWEEN ? AND ?");
    QVariantList params{part.from, part.to};
    if (year) {
        sql += QStringLiteral(" AND trim(\"年度\") = ?");
        params.append(*year);
    }
    sql += QStringLiteral(" ORDER BY rowid");
    SharedTexts shared;
    db::Statement q(db, sql, params);
    while (q.next()) {
        FormalReviewStore::Project p;
        p.rowid = q.integer(0);
        p.year = shared.text(q.utf8(1));
        p.projectNo = q.text(2);
        p.name = q.text(3);
        p.level = shared.text(q.utf8(4));
        p.kind = shared.text(q.utf8(5));
        p.kindCodeMissing = q.utf8(6).isEmpty();
        p.keywords = q.text(7);
        out.projects.append(std::move(p));
        out.numbers.emplace_back(view(q.utf8(2)));
        out.noNumber.push_back(q.integer(8) != 0);
        position.at(p.rowid);
    }
}

// The rows of a part of a child table (完成人员 or 完成单位): each one's rank, ID and name, the names kept as the
// engine's UTF-8 in one buffer. A project's rows mostly come one after the other, in their order: each run of rows
// of one project number keeps the number once, and a run whose rows come in order is joined into one text as it is
// read (the names follow one another in the buffer, a ',' between them).
struct ChildRows
{
    struct Row
    {
        double rank;
        qint64 id;
        quint32 offset; // of the name in bytes
        quint32 size : 31;
        quint32 noRank : 1;
    };
    struct Run
    {
        std::string number; // 项目编号
        int first = 0;      // its rows
        int count = 0;
        bool inOrder = true;
        QString joined; // when inOrder: the names joined by ','
    };
    std::vector<Row> rows;
    QByteArray bytes;
    std::vector<Run> runs;
};

// Whether a comes before b in 名次 order: a missing rank first, the ID within a rank.
bool rankedBefore(const ChildRows::Row& a, const ChildRows::Row& b)
{
    return std::make_tuple(!a.noRank, a.rank, a.id) < std::make_tuple(!b.noRank, b.rank, b.id);
}

void readChildRows(db::Database& db, const QString& table, const QString& field, const std::optional<QString>& year,
                   const Part& part, ChildRows& out, ReadPosition& position)
{
    QString sql =
        QStringLiteral("SELECT c.\"项目编号\", c.\"名次\" IS NULL, c.\"名次\", c.\"ID\", c.%1, c.rowid FROM %2 c "
                       "WHERE c.rowid BETWEEN ? AND ?")
            .arg(db::quoteName(field), db::quoteName(table));
    QVariantList params{part.from, part.to};
    if (year) {
        sql += QStringLiteral(" AND c.\"项目编号\" IN (SELECT \"项目编号\" FROM \"申报书\" WHERE trim(\"年度\") = ?)");
        params.append(*year);
    }
    qsizetype runStart = 0; // of the run's names in bytes
    const auto endRun = [&] {
        ChildRows::Run& run = out.runs.back();
        if (run.inOrder)
            run.joined = QString::fromUtf8(out.bytes.constData() + runStart, out.bytes.size() - runStart);
    };
    db::Statement q(db, sql, params);
    while (q.next()) {
        const std::string_view number = view(q.utf8(0));
        const bool sameRun = !out.runs.empty() && number == out.runs.back().number;
        if (!sameRun) {
            if (!out.runs.empty())
                endRun();
            out.runs.push_back({std::string(number), int(out.rows.size()), 0, true, QString()});
            runStart = out.bytes.size();
        } else {
            out.bytes.append(',');
        }
        const QByteArrayView name = q.utf8(4);
        const ChildRows::Row row{q.real(2), q.integer(3), quint32(out.bytes.size()), quint32(name.size()),
                                 quint32(q.integer(1) != 0)};
        ChildRows::Run& run = out.runs.back();
        if (sameRun && rankedBefore(row, out.rows.back()))
            run.inOrder = false;
        ++run.count;
        out.rows.push_back(row);
        out.bytes.append(name);
        position.at(q.integer(5));
    }
    if (!out.runs.empty())
        endRun();
}

// The names of a child table for each group of projects (groups: a project number's group), each group's in 名次
// order, from the table's parts in rowid order. A group whose rows came as one run in order takes the run's text;
// the others (rows that came apart or out of order) are put together here, in the order read and sorted where
// that is not their order.
QList<JoinedNames> joinedNames(std::vector<ChildRows>& parts, const Utf8Map<int>& groups, int groupCount)
{
    QList<JoinedNames> out(groupCount);
    std::vector<int> runs(size_t(groupCount), 0); // of each group
    struct Place
    {
        int group;
        int part;
        int run;
    };
    std::vector<Place> apart; // the runs of groups that take more than one run, or whose run is out of order
    for (int p = 0; p < int(parts.size()); ++p) {
        ChildRows& part = parts[size_t(p)];
        for (int r = 0; r < int(part.runs.size()); ++r) {
            ChildRows::Run& run = part.runs[size_t(r)];
            const auto it = groups.find(run.number);
            if (it == groups.end())
                continue;
            const int g = it->second;
            if (++runs[size_t(g)] == 1 && run.inOrder)
                out[g] = {std::move(run.joined), run.count};
            else
                apart.push_back({g, p, r});
        }
    }
    if (apart.empty())
        return out;

    // A group that came apart: every run of it, in the order read.
    std::vector<char> isApart(size_t(groupCount), 0);
    for (const Place& a : apart)
        isApart[size_t(a.group)] = 1;
    std::map<int, std::vector<std::pair<int, int>>> rowsOf; // group -> (part, row) in the order read
    for (int p = 0; p < int(parts.size()); ++p) {
        const ChildRows& part = parts[size_t(p)];
        for (const ChildRows::Run& run : part.runs) {
            const auto it = groups.find(run.number);
            if (it == groups.end() || !isApart[size_t(it->second)])
                continue;
            auto& rows = rowsOf[it->second];
            for (int i = run.first; i < run.first + run.count; ++i)
                rows.emplace_back(p, i);
        }
    }
    QByteArray joined;
    for (auto& [g, rows] : rowsOf) {
        const auto row = [&parts](const std::pair<int, int>& at) -> const ChildRows::Row& {
            return parts[size_t(at.first)].rows[size_t(at.second)];
        };
        const auto before = [&](const std::pair<int, int>& a, const std::pair<int, int>& b) {
            return rankedBefore(row(a), row(b));
        };
        if (!std::is_sorted(rows.begin(), rows.end(), before))
            std::sort(rows.begin(), rows.end(), before);
        joined.clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            const ChildRows::Row& r = row(rows[i]);
            if (i > 0)
                joined.append(',');
            joined.append(parts[size_t(rows[i].first)].bytes.constData() + r.offset, r.size);
        }
        out[g] = {QString::fromUtf8(joined), int(rows.size())};
    }
    return out;
}

// The parts of the three tables: each table's rowids cut into ranges of about rowsPerPart, no more parts per table
// than twice the readers.
std::vector<Part> partsToRead(db::Database& db, int readers, qint64 rowsPerPart)
{
    std::vector<Part> parts;
    const std::pair<Part::Table, const char*> tables[] = {
        {Part::Contributors, "完成人员"}, {Part::Units, "完成单位"}, {Part::Projects, "申报书"}};
    for (const auto& [table, name] : tables) {
        // Each of min() and max() alone reads one end of the table; both in one aggregate would read all of it.
        db::Statement span(db, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                                   .arg(db::quoteName(QString::fromUtf8(name))));
        if (!span.next() || span.isNull(0))
            continue;
        const qint64 first = span.integer(0);
        const qint64 last = span.integer(1);
        const qint64 count = std::clamp<qint64>((last - first) / rowsPerPart + 1, 1, 2 * readers);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 from = first + (last - first + 1) * i / count;
            const qint64 to = first + (last - first + 1) * (i + 1) / count - 1;
            parts.push_back({table, from, to});
        }
    }
    return parts;
}

} // namespace

QList<FormalReviewStore::Project> FormalReviewStore::projects(const std::optional<QString>& year,
                                                              const LoadProgress& progress)
{
    // Below some tens of thousands of rows a reader of its own costs more than it saves: the window's connection
    // reads them. Above, the tables are cut into parts by rowid and read side by side, each reader on a read-only
    // connection of its own. The window is the only writer and its thread waits meanwhile, so every reader sees
    // the same rows.
    const int readers = rowsPerPartForTests > 0 ? 4 : std::clamp(QThread::idealThreadCount(), 1, 8);
    const qint64 rowsPerPart = rowsPerPartForTests > 0 ? rowsPerPartForTests : 25000;
    const std::vector<Part> parts = partsToRead(m_db, readers, rowsPerPart);

    // The reading's progress: the rowids passed in the tables' spans (their rows, where none was deleted). The
    // caller takes ints: larger spans are told in proportion.
    qint64 span = 0;
    for (const Part& part : parts)
        span += part.to - part.from + 1;
    const qint64 unit = span / std::numeric_limits<int>::max() + 1;
    std::atomic<qint64> passed{0};
    const auto tellReading = [&] {
        if (progress)
            progress(LoadStage::Reading, int(std::min<qint64>(passed, span) / unit), int(span / unit));
    };
    const std::function<void()> eachRow = tellReading;
    tellReading();

    std::vector<ProjectRows> projectParts(parts.size());
    std::vector<ChildRows> childParts(parts.size());
    const bool sideBySide = parts.size() > 3 && readers > 1;
    std::atomic<size_t> next{0}; // the first part no reader has taken
    const auto read = [&](db::Database& db, size_t i) {
        const Part& part = parts[i];
        ReadPosition position(passed, part, !sideBySide && progress ? &eachRow : nullptr);
        if (part.table == Part::Projects)
            readProjects(db, year, part, projectParts[i], position);
        else if (part.table == Part::Contributors)
            readChildRows(db, QStringLiteral("完成人员"), QStringLiteral("姓名"), year, part, childParts[i], position);
        else
            readChildRows(db, QStringLiteral("完成单位"), QStringLiteral("完成单位"), year, part, childParts[i],
                          position);
    };
    if (sideBySide) {
        // Each reader takes the next part not yet taken until none is left; the caller's thread shows the count.
        std::atomic<bool> failed{false};
        std::mutex errorMutex;
        std::exception_ptr error;
        QSemaphore finished;
        std::vector<std::thread> workers;
        for (int t = 0; t < std::min(readers, int(parts.size())); ++t) {
            try {
                workers.emplace_back([&] {
                    try {
                        db::Database db(m_db.path(), db::Database::Access::ReadOnly);
                        for (size_t i = next++; i < parts.size() && !failed; i = next++)
                            read(db, i);
                    } catch (...) {
                        failed = true;
                        const std::lock_guard guard(errorMutex);
                        if (!error)
                            error = std::current_exception();
                    }
                    finished.release();
                });
            } catch (const std::system_error&) {
                break; // the readers started take every part
            }
        }
        while (!finished.tryAcquire(int(workers.size()), 10))
            tellReading();
        for (std::thread& w : workers)
            w.join();
        if (error)
            std::rethrow_exception(error);
        tellReading();
    }
    // What no reader took (none could be started, or the tables are small) is read here.
    for (size_t i = next; i < parts.size(); ++i)
        read(m_db, i);
    tellReading();

    // The projects of the parts of 申报书, in rowid order.
    std::vector<Project*> listed;
    std::vector<const std::string*> numbers;
    std::vector<char> noNumber;
    std::vector<ChildRows> contributorParts;
    std::vector<ChildRows> unitParts;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].table == Part::Projects) {
            ProjectRows& p = projectParts[i];
            for (qsizetype k = 0; k < p.projects.size(); ++k) {
                listed.push_back(&p.projects[k]);
                numbers.push_back(&p.numbers[size_t(k)]);
                noNumber.push_back(p.noNumber[size_t(k)]);
            }
        } else {
            (parts[i].table == Part::Contributors ? contributorParts : unitParts).push_back(std::move(childParts[i]));
        }
    }
    QList<Project> sorted;
    if (listed.empty())
        return sorted;

    // Putting the projects in order: the steps before the count of projects told between them.
    const int count = int(listed.size());
    const auto tellOrdering = [&](int done) {
        if (progress)
            progress(LoadStage::Ordering, done, count);
    };
    tellOrdering(0);

    // By 项目编号 (SQLite's BINARY order: the UTF-8 bytes as unsigned), and in table order (rowid) among equal
    // numbers.
    std::vector<int> order(listed.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (noNumber[size_t(a)] || noNumber[size_t(b)])
            return noNumber[size_t(a)] && !noNumber[size_t(b)];
        return *numbers[size_t(a)] < *numbers[size_t(b)];
    });

    tellOrdering(0);

    // Projects with the same number share their contributors and units.
    Utf8Map<int> groups;
    groups.reserve(numbers.size());
    std::vector<int> groupOf(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        groupOf[i] = groups.try_emplace(*numbers[i], int(groups.size())).first->second;
    const int groupCount = int(groups.size());
    tellOrdering(0);
    const auto contributors = joinedNames(contributorParts, groups, groupCount);
    tellOrdering(0);
    const auto units = joinedNames(unitParts, groups, groupCount);
    tellOrdering(0);

    sorted.reserve(qsizetype(listed.size()));
    for (const int i : order) {
        tellOrdering(int(sorted.size()));
        Project& p = *listed[size_t(i)];
        const int g = groupOf[size_t(i)];
        p.contributors = contributors[g].joined;
        p.contributorCount = contributors[g].count;
        p.units = units[g].joined;
        p.unitCount = units[g].count;
        sorted.append(std::move(p));
    }
    tellOrdering(count);
    return sorted;
}

void FormalReviewStore::writeKindCodes(const QList<KindCode>& codes)
{
    if (codes.isEmpty())
        return;
    db::Transaction t(m_db);
    db::Statement update(m_db, QStringLiteral("UPDATE \"申报书\" SET \"类别编号\" = ? WHERE rowid = ?"));
    for (const KindCode& c : codes) {
        update.reset();
        update.bind(1, c.code);
        update.bind(2, c.rowid);
        update.exec();
    }
    t.commit();
}

std::optional<QString> FormalReviewStore::attachmentList(const QString& projectNo)
{
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"资料目录\" FROM \"申报书\" WHERE \"项目编号\" = ? ORDER BY rowid LIMIT 1"),
                    {projectNo});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

bool FormalReviewStore::hasContributors(const QString& projectNo)
{
    return m_db.exists(QStringLiteral("SELECT 1 FROM \"完成人员\" WHERE \"项目编号\" = ?"), {projectNo});
}

QStringList FormalReviewStore::contributorsElsewhere(const QString& projectNo)
{
    // The project's own rows by the 项目编号 index, the namesakes by the 姓名 index, and each namesake's project
    // row (the first of its number) by the 申报书 项目编号 index.
    db::Statement q(m_db,
                    QStringLiteral("SELECT o.\"姓名\", o.\"项目编号\", o.\"工作单位\", o.\"名次\", "
                                   "p.rowid IS NOT NULL, p.\"中文名称\", p.\"审定等级\" "
                                   "FROM \"完成人员\" c "
                                   "JOIN \"完成人员\" o ON o.\"姓名\" = c.\"姓名\" AND o.\"项目编号\" <> ? "
                                   "LEFT JOIN \"申报书\" p ON p.rowid = (SELECT s.rowid FROM \"申报书\" s "
                                   "WHERE s.\"项目编号\" = o.\"项目编号\" ORDER BY s.rowid LIMIT 1) "
                                   "WHERE c.\"项目编号\" = ? "
                                   "ORDER BY c.\"名次\", c.\"ID\", o.\"ID\""),
                    {projectNo, projectNo});
    QStringList lines;
    while (q.next()) {
        QString line = q.text(0) + u',' + q.text(1) + u',' + q.text(2) + u',' + q.text(3);
        if (q.integer(4) != 0)
            line += u',' + q.text(5) + u',' + q.text(6);
        lines.append(line);
    }
    return lines;
}

FormalReviewStore::KeywordResult FormalReviewStore::similarProjects(const QString& projectNo, const QStringList& items,
                                                                    const Progress& progress)
{
    KeywordResult result;
    const int total =
        int(m_db.scalar(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" <> ?"), {projectNo})
                .toLongLong());
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"主题词\", \"项目编号\", \"中文名称\", \"审定等级\" FROM \"申报书\" "
                                   "WHERE \"项目编号\" <> ? ORDER BY rowid"),
                    {projectNo});
    while (q.next()) {
        ++result.compared;
        if (progress)
            progress(result.compared, total);
        const QString keywords = q.text(0);
        const int found = KeywordSimilarity::countFound(items, keywords);
        if (KeywordSimilarity::isSimilar(found, int(items.size())))
            result.similar.append({q.text(1), q.text(2), keywords, q.text(3), found});
    }
    // By 项目编号, in table order among equal numbers.
    std::stable_sort(result.similar.begin(), result.similar.end(),
                     [](const Similar& a, const Similar& b) { return textBefore(a.projectNo, b.projectNo); });
    return result;
}

QStringList FormalReviewStore::attachmentMatches(const QString& text, const Progress& progress)
{
    // Every row is stepped through, not only the matches, so that the search can be counted as it goes.
    const int total = int(m_db.scalar(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toLongLong());
    db::Statement q(m_db,
                    QStringLiteral("SELECT instr(lower(\"资料目录\"), lower(?)) > 0, \"项目编号\", \"中文名称\", "
                                   "\"审定等级\" FROM \"申报书\" ORDER BY rowid"),
                    {text});
    QStringList lines;
    int searched = 0;
    while (q.next()) {
        if (progress)
            progress(++searched, total);
        if (q.integer(0) == 0)
            continue;
        const QString award = q.text(3);
        lines.append(q.text(1) + u',' + q.text(2) + u',' + (award.isEmpty() ? QStringLiteral("(未授奖)") : award));
    }
    return lines;
}
