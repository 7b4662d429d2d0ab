#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Database;
}

// Writes the fields of `fields` that values holds into the 申报书 row addressed by its rowid and 项目编号, in one
// UPDATE; nothing when values holds none of them. Field names come from the stores' own lists, never from input.
// Throws db::DbError, with "没有找到编号 '…' 的记录 !" when the row is gone.
void updateProjectRow(db::Database& db, qint64 rowId, const QString& projectNo, const QStringList& fields,
                      const QVariantMap& values);
