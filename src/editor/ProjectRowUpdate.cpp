/*
 * Builds one UPDATE from those of fields that values holds, in the order of fields, binding values
 * first and then rowid and 项目编号. With fields {A, B, C} and values holding A and C the statement
 * sets "A"=?, "C"=?.
 */
#include "editor/ProjectRowUpdate.h"

#include "db/Database.h"

#include <sqlite3.h>

void updateProjectRow(db::Database& db, qint64 rowId, const QString& projectNo, const QStringList& fields,
                      const QVariantMap& values)
{
    QStringList assignments;
    QVariantList params;
    for (const QString& f : fields) {
        if (!values.contains(f))
            continue;
        assignments.append(db::quoteName(f) + QStringLiteral("=?"));
        params.append(values.value(f));
    }
    if (assignments.isEmpty())
        return;
    params.append(rowId);
    params.append(projectNo);
    const int changed = db.execute(QStringLiteral("UPDATE \"申报书\" SET %1 WHERE rowid=? AND \"项目编号\"=?")
                                       .arg(assignments.join(QStringLiteral(", "))),
                                   params);
    // Exactly one row must change; zero changed rows mean the row is gone or renumbered.
    if (changed != 1)
        throw db::DbError(SQLITE_NOTFOUND, QStringLiteral("没有找到编号 '%1' 的记录 !").arg(projectNo));
}
