/*
 * Builds the brief list's query of 申报书 from the optional year and group filters, binding each
 * given value as a parameter, and maps each result row to a ListRow; touch runs a count of
 * sqlite_master and drops the result.
 */
#include "word_export/BriefStore.h"

#include "db/Database.h"

#include <QStringList>
#include <QVariantList>

QList<BriefStore::ListRow> BriefStore::projects(db::Database& db, const std::optional<QString>& year,
                                                const std::optional<int>& group)
{
    QStringList where;
    QVariantList params;
    if (year) {
        where.append(QStringLiteral("\"年度\"=?"));
        params.append(*year);
    }
    if (group) {
        where.append(QStringLiteral("\"评审组\"=?"));
        params.append(*group);
    }
    QString sql =
        QStringLiteral("SELECT \"项目编号\", \"成果类别\", \"评审组\", \"中文名称\", \"年度\" FROM \"申报书\"");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // rowid orders rows that share a 项目编号 by table order.
    sql += QStringLiteral(" ORDER BY \"项目编号\", rowid");
    QList<ListRow> rows;
    db::Statement q(db, sql, params);
    while (q.next())
        rows.append({q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)});
    return rows;
}

void BriefStore::touch(db::Database& db)
{
    db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}
