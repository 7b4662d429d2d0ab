#include "query/FormalReviewStore.h"

#include "db/Database.h"

#include <QHash>

namespace {

// The names of a child table (完成人员.姓名 or 完成单位.完成单位) per project of the selection, in 名次 order.
QHash<QString, QStringList> childNames(db::Database& db, const QString& table, const QString& field,
                                       const std::optional<QString>& year, const std::function<void(int)>& rowRead,
                                       int* rows)
{
    QString sql =
        QStringLiteral("SELECT c.\"项目编号\", c.%1 FROM %2 c").arg(db::quoteName(field), db::quoteName(table));
    QVariantList params;
    if (year) {
        sql +=
            QStringLiteral(" WHERE c.\"项目编号\" IN (SELECT \"项目编号\" FROM \"申报书\" WHERE trim(\"年度\") = ?)");
        params.append(*year);
    }
    sql += QStringLiteral(" ORDER BY c.\"项目编号\", c.\"名次\", c.\"ID\"");
    QHash<QString, QStringList> names;
    db::Statement q(db, sql, params);
    while (q.next()) {
        names[q.text(0)].append(q.text(1));
        if (rowRead)
            rowRead(++*rows);
    }
    return names;
}

} // namespace

QList<FormalReviewStore::Project> FormalReviewStore::projects(const std::optional<QString>& year,
                                                              const std::function<void(int)>& rowRead)
{
    QString sql = QStringLiteral("SELECT rowid, \"年度\", \"项目编号\", \"中文名称\", \"推荐等级\", \"成果类别\", "
                                 "\"类别编号\", \"主题词\" FROM \"申报书\"");
    QVariantList params;
    if (year) {
        sql += QStringLiteral(" WHERE trim(\"年度\") = ?");
        params.append(*year);
    }
    sql += QStringLiteral(" ORDER BY \"项目编号\", rowid");

    QList<Project> out;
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
            out.append(p);
            if (rowRead)
                rowRead(++rows);
        }
    }
    if (out.isEmpty())
        return out;

    const auto contributors =
        childNames(m_db, QStringLiteral("完成人员"), QStringLiteral("姓名"), year, rowRead, &rows);
    const auto units = childNames(m_db, QStringLiteral("完成单位"), QStringLiteral("完成单位"), year, rowRead, &rows);
    for (Project& p : out) {
        p.contributors = contributors.value(p.projectNo);
        p.units = units.value(p.projectNo);
    }
    return out;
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

QList<FormalReviewStore::Candidate> FormalReviewStore::otherProjects(const QString& projectNo)
{
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"项目编号\", \"中文名称\", \"主题词\", \"审定等级\" FROM \"申报书\" "
                                   "WHERE \"项目编号\" <> ? ORDER BY \"项目编号\", rowid"),
                    {projectNo});
    QList<Candidate> out;
    while (q.next())
        out.append({q.text(0), q.text(1), q.text(2), q.text(3)});
    return out;
}

QStringList FormalReviewStore::attachmentMatches(const QString& text)
{
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"项目编号\", \"中文名称\", \"审定等级\" FROM \"申报书\" "
                                   "WHERE instr(lower(\"资料目录\"), lower(?)) > 0 ORDER BY rowid"),
                    {text});
    QStringList lines;
    while (q.next()) {
        const QString award = q.text(2);
        lines.append(q.text(0) + u',' + q.text(1) + u',' + (award.isEmpty() ? QStringLiteral("(未授奖)") : award));
    }
    return lines;
}
