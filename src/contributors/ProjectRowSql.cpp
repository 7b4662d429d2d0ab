/*
 * Reads and updates one row of a named table, found by a project number and an ID. The values go
 * through db::Statement and db::Database as bound parameters. Only table and field names are
 * spliced into the SQL, each quoted by db::quoteName.
 */
#include "contributors/ProjectRowSql.h"

#include "db/Database.h"

namespace ProjectRowSql {

namespace {

// All three statements share this clause; its two placeholders take the project number first, then
// the ID.
const QString kWhere = QStringLiteral(" WHERE \"项目编号\"=? AND \"ID\"=?");

} // namespace

std::optional<QVariantMap> read(db::Database& db, const QString& table, const QString& projectId, qint64 id)
{
    db::Statement q(db, QStringLiteral("SELECT * FROM %1").arg(db::quoteName(table)) + kWhere, {projectId, id});
    if (!q.next())
        return std::nullopt;
    QVariantMap values;
    for (int i = 0; i < q.columnCount(); ++i)
        values.insert(q.columnName(i), q.value(i));
    return values;
}

bool update(db::Database& db, const QString& table, const QStringList& fields, const QVariantMap& values,
            const QString& projectId, qint64 id)
{
    QStringList sets;
    QVariantList params;
    for (const QString& field : fields) {
        if (!values.contains(field))
            continue;
        sets.append(db::quoteName(field) + QStringLiteral("=?"));
        params.append(values.value(field));
    }
    // With no field to write, the result still says whether the row exists, so a missing row gives
    // false either way.
    if (sets.isEmpty())
        return db.exists(QStringLiteral("SELECT 1 FROM %1").arg(db::quoteName(table)) + kWhere, {projectId, id});
    params << projectId << id;
    return db.execute(QStringLiteral("UPDATE %1 SET %2").arg(db::quoteName(table), sets.join(QStringLiteral(", "))) +
                          kWhere,
                      params) > 0;
}

} // namespace ProjectRowSql
