/*
 * Reads the codes and names of 单位代码 through db::Statement and joins each row as code, dot and
 * name, appending straight into the caller's list.
 */
#include "app/UnitListStore.h"

#include "db/Database.h"

namespace UnitListStore {

void readEntries(const QString& databasePath, QStringList* entries)
{
    db::Database db(databasePath);
    db::Statement q(db, QStringLiteral("SELECT \"编号\", \"名称\" FROM \"单位代码\" ORDER BY \"编号\""));
    while (q.next())
        entries->append(q.text(0) + QLatin1Char('.') + q.text(1));
}

} // namespace UnitListStore
