#include "query/FormalReviewStore.h"

#include "db/Database.h"
#include "query/KeywordSimilarity.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <tuple>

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

// The names of a child table (完成人员.姓名 or 完成单位.完成单位) per project of the selection, each project's in
// 名次 order (a missing rank first, the ID within a rank).
QHash<QString, QStringList> childNames(db::Database& db, const QString& table, const QString& field,
                                       const std::optional<QString>& year, const std::function<void(int)>& rowRead,
                                       int* rows)
{
    QString sql = QStringLiteral("SELECT c.\"项目编号\", c.\"名次\" IS NULL, c.\"名次\", c.\"ID\", c.%1 FROM %2 c")
                      .arg(db::quoteName(field), db::quoteName(table));
    QVariantList params;
    if (year) {
        sql +=
            QStringLiteral(" WHERE c.\"项目编号\" IN (SELECT \"项目编号\" FROM \"申报书\" WHERE trim(\"年度\") = ?)");
        params.append(*year);
    }
    struct Entry
    {
        bool noRank;
        double rank;
        qint64 id;
        QString name;
    };
    QHash<QString, QList<Entry>> entries;
    db::Statement q(db, sql, params);
    while (q.next()) {
        entries[q.text(0)].append({q.integer(1) != 0, q.real(2), q.integer(3), q.text(4)});
        if (rowRead)
            rowRead(++*rows);
    }
    QHash<QString, QStringList> names;
    names.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        QList<Entry>& list = it.value();
        const auto key = [](const Entry& e) { return std::make_tuple(!e.noRank, e.rank, e.id); };
        std::sort(list.begin(), list.end(), [&key](const Entry& a, const Entry& b) { return key(a) < key(b); });
        QStringList& out = names[it.key()];
        out.reserve(list.size());
        for (Entry& e : list)
            out.append(std::move(e.name));
    }
    return names;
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
    QList<bool> noNumber; // 项目编号 Null: first in SQLite's order
    int rows = 0;
    {
        db::Statement q(m_db, sql, params);
        while (q.next()) {
            Project p;
            p.rowid = q.integer(0);
            p.year = q.text(1);
            p.projectNo = q.text(2);
            p.name = q.text(3);
            p.level = q.text(4);
            p.kind = q.text(5);
            p.kindCodeMissing = q.text(6).isEmpty();
            p.keywords = q.text(7);
            out.append(std::move(p));
            noNumber.append(q.integer(8) != 0);
            if (rowRead)
                rowRead(++rows);
        }
    }
    if (out.isEmpty())
        return out;

    // By 项目编号, and in table order (rowid) among equal numbers.
    QList<int> order(out.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (noNumber[a] || noNumber[b])
            return noNumber[a] && !noNumber[b];
        return textBefore(out[a].projectNo, out[b].projectNo);
    });
    QList<Project> sorted;
    sorted.reserve(out.size());
    for (const int i : std::as_const(order))
        sorted.append(std::move(out[i]));

    const auto contributors =
        childNames(m_db, QStringLiteral("完成人员"), QStringLiteral("姓名"), year, rowRead, &rows);
    const auto units = childNames(m_db, QStringLiteral("完成单位"), QStringLiteral("完成单位"), year, rowRead, &rows);
    for (Project& p : sorted) {
        p.contributors = contributors.value(p.projectNo);
        p.units = units.value(p.projectNo);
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
