/*
 * Reads a project and its child rows for the conversion. rowsOf selects every column of one table
 * for a project number bound as a parameter, in the given order, and turns each row into an
 * ExportRecord. The list read takes only number and name. Every query puts rowid in its order, so
 * rows that tie come out in table order.
 */
#include "word_export/ExportStore.h"

#include "db/Database.h"

namespace {

QList<ExportRecord> rowsOf(db::Database& db, const QString& table, const QString& projectNo, const QString& order)
{
    QList<ExportRecord> rows;
    db::Statement q(
        db, QStringLiteral("SELECT * FROM %1 WHERE \"项目编号\"=? ORDER BY %2").arg(db::quoteName(table), order),
        {projectNo});
    while (q.next())
        rows.append(ExportRecord::fromStatement(q));
    return rows;
}

} // namespace

QList<ExportStore::ListRow> ExportStore::projectsOfYear(db::Database& db, const QString& year)
{
    QList<ListRow> rows;
    db::Statement q(db,
                    QStringLiteral("SELECT \"项目编号\", \"中文名称\" FROM \"申报书\" WHERE \"年度\"=? "
                                   "ORDER BY \"项目编号\", rowid"),
                    {year});
    while (q.next())
        rows.append({q.text(0), q.text(1)});
    return rows;
}

std::optional<ExportRecord> ExportStore::project(db::Database& db, const QString& projectNo)
{
    db::Statement q(db, QStringLiteral("SELECT * FROM \"申报书\" WHERE \"项目编号\"=? ORDER BY rowid"), {projectNo});
    // Only the first matching row in table order is returned; further rows with the same number
    // are ignored, and no row gives nullopt.
    if (!q.next())
        return std::nullopt;
    return ExportRecord::fromStatement(q);
}

QList<ExportRecord> ExportStore::contributors(db::Database& db, const QString& projectNo)
{
    // 名次 then rowid: contributors of equal rank keep table order.
    return rowsOf(db, QStringLiteral("完成人员"), projectNo, QStringLiteral("\"名次\", rowid"));
}

QList<ExportRecord> ExportStore::units(db::Database& db, const QString& projectNo)
{
    return rowsOf(db, QStringLiteral("完成单位"), projectNo, QStringLiteral("\"名次\", rowid"));
}

QList<ExportRecord> ExportStore::awards(db::Database& db, const QString& projectNo)
{
    return rowsOf(db, QStringLiteral("曾获奖励情况"), projectNo, QStringLiteral("rowid"));
}

QList<ExportRecord> ExportStore::evaluations(db::Database& db, const QString& projectNo)
{
    return rowsOf(db, QStringLiteral("项目评价情况"), projectNo, QStringLiteral("rowid"));
}

QList<ExportRecord> ExportStore::patents(db::Database& db, const QString& projectNo)
{
    return rowsOf(db, QStringLiteral("申请获得专利情况"), projectNo, QStringLiteral("rowid"));
}

QList<ExportRecord> ExportStore::reviewSheets1(db::Database& db, const QString& projectNo)
{
    return rowsOf(db, QStringLiteral("审查表1"), projectNo, QStringLiteral("rowid"));
}

QList<ExportRecord> ExportStore::reviewSheets2(db::Database& db, const QString& projectNo)
{
    return rowsOf(db, QStringLiteral("审查表2"), projectNo, QStringLiteral("rowid"));
}

QList<ExportRecord> ExportStore::certificates(db::Database& db, const QString& projectNo)
{
    return rowsOf(db, QStringLiteral("推广应用证明"), projectNo, QStringLiteral("rowid"));
}
