#include "query/FormalReviewStore.h"

#include "db/Database.h"
#include "query/KeywordSimilarity.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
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

// The names of a child table (完成人员.姓名 or 完成单位.完成单位) for each group of projects (groups: a project
// number's group), each group's in 名次 order (a missing rank first, the ID within a rank). The names are kept as the
// engine's UTF-8 in one buffer while they are read and each group's are turned into one text at the end; rows that
// come in their order, as they are stored, are not sorted.
QList<JoinedNames> childNames(db::Database& db, const QString& table, const QString& field,
                              const std::optional<QString>& year, const Utf8Map<int>& groups, int groupCount,
                              const std::function<void(int)>& rowRead, int* rows)
{
    QString sql = QStringLiteral("SELECT c.\"项目编号\", c.\"名次\" IS NULL, c.\"名次\", c.\"ID\", c.%1 FROM %2 c")
                      .arg(db::quoteName(field), db::quoteName(table));
    QVariantList params;
    if (year) {
        sql +=
            QStringLiteral(" WHERE c.\"项目编号\" IN (SELECT \"项目编号\" FROM \"申报书\" WHERE trim(\"年度\") = ?)");
        params.append(*year);
    }
    struct Row
    {
        int group;
        bool noRank;
        double rank;
        qint64 id;
        qsizetype offset; // of the name in bytes
        qsizetype size;
    };
    const auto before = [](const Row& a, const Row& b) {
        return std::make_tuple(!a.noRank, a.rank, a.id) < std::make_tuple(!b.noRank, b.rank, b.id);
    };
    std::vector<Row> read;
    QByteArray bytes;
    std::vector<int> last(size_t(groupCount), -1); // each group's last row read
    std::vector<char> inOrder(size_t(groupCount), 1);
    std::string lastNumber;
    int group = -1;
    bool first = true;
    db::Statement q(db, sql, params);
    while (q.next()) {
        // A project's rows mostly come one after the other: its number is looked up once for them.
        const std::string_view number = view(q.utf8(0));
        if (first || number != lastNumber) {
            const auto it = groups.find(number);
            group = it == groups.end() ? -1 : it->second;
            lastNumber.assign(number);
            first = false;
        }
        if (group >= 0) {
            const QByteArrayView name = q.utf8(4);
            const Row row{group, q.integer(1) != 0, q.real(2), q.integer(3), bytes.size(), name.size()};
            int& previous = last[size_t(group)];
            if (previous >= 0 && before(row, read[size_t(previous)]))
                inOrder[size_t(group)] = 0;
            previous = int(read.size());
            bytes.append(name);
            read.push_back(row);
        }
        if (rowRead)
            rowRead(++*rows);
    }

    // The rows by group, in the order read within a group; then a group's rows sorted where they came out of order.
    std::vector<int> start(size_t(groupCount) + 1, 0);
    for (const Row& r : read)
        ++start[size_t(r.group) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> order(read.size());
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int i = 0; i < int(read.size()); ++i)
            order[size_t(next[size_t(read[size_t(i)].group)]++)] = i;
    }
    QList<JoinedNames> out(groupCount);
    QByteArray joined;
    for (int g = 0; g < groupCount; ++g) {
        const auto from = order.begin() + start[size_t(g)];
        const auto to = order.begin() + start[size_t(g) + 1];
        if (from == to)
            continue;
        if (!inOrder[size_t(g)])
            std::sort(from, to, [&](int a, int b) { return before(read[size_t(a)], read[size_t(b)]); });
        joined.clear();
        for (auto it = from; it != to; ++it) {
            const Row& r = read[size_t(*it)];
            if (it != from)
                joined.append(',');
            joined.append(bytes.constData() + r.offset, r.size);
        }
        out[g] = {QString::fromUtf8(joined), int(to - from)};
    }
    return out;
}

} // namespace

QList<FormalReviewStore::Project> FormalReviewStore::projects(const std::optional<QString>& year,
                                                              const std::function<void(int)>& rowRead)
{
    QString sql = QStringLiteral("SELECT rowid, \"年度\", \"项目编号\", \"中文名称\", \"推荐等级\", \"成果类别\", "
                                 "\"类别编号\", \"主题词\", \"项目编号\" IS NULL FROM \"申报书\"");
    QVariantList params;
    if (year) {
        sql += QStringLiteral(" WHERE trim(\"年度\") = ?");
        params.append(*year);
    }
    sql += QStringLiteral(" ORDER BY rowid");

    QList<Project> out;
    std::vector<std::string> numbers; // 项目编号 as the engine's UTF-8
    std::vector<char> noNumber;       // 项目编号 Null: first in SQLite's order
    SharedTexts shared;
    int rows = 0;
    {
        db::Statement q(m_db, sql, params);
        while (q.next()) {
            Project p;
            p.rowid = q.integer(0);
            p.year = shared.text(q.utf8(1));
            p.projectNo = q.text(2);
            p.name = q.text(3);
            p.level = shared.text(q.utf8(4));
            p.kind = shared.text(q.utf8(5));
            p.kindCodeMissing = q.utf8(6).isEmpty();
            p.keywords = q.text(7);
            out.append(std::move(p));
            numbers.emplace_back(view(q.utf8(2)));
            noNumber.push_back(q.integer(8) != 0);
            if (rowRead)
                rowRead(++rows);
        }
    }
    if (out.isEmpty())
        return out;

    // By 项目编号 (SQLite's BINARY order: the UTF-8 bytes as unsigned), and in table order (rowid) among equal
    // numbers.
    std::vector<int> order(out.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (noNumber[size_t(a)] || noNumber[size_t(b)])
            return noNumber[size_t(a)] && !noNumber[size_t(b)];
        return numbers[size_t(a)] < numbers[size_t(b)];
    });

    // Projects with the same number share their contributors and units.
    Utf8Map<int> groups;
    groups.reserve(numbers.size());
    std::vector<int> groupOf(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        groupOf[i] = groups.try_emplace(numbers[i], int(groups.size())).first->second;
    const int groupCount = int(groups.size());
    const auto contributors =
        childNames(m_db, QStringLiteral("完成人员"), QStringLiteral("姓名"), year, groups, groupCount, rowRead, &rows);
    const auto units = childNames(m_db, QStringLiteral("完成单位"), QStringLiteral("完成单位"), year, groups,
                                  groupCount, rowRead, &rows);

    QList<Project> sorted;
    sorted.reserve(out.size());
    for (const int i : order) {
        Project& p = out[i];
        const int g = groupOf[size_t(i)];
        p.contributors = contributors[g].joined;
        p.contributorCount = contributors[g].count;
        p.units = units[g].joined;
        p.unitCount = units[g].count;
        sorted.append(std::move(p));
    }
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
