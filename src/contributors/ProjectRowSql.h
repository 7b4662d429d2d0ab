#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace db {
class Database;
}

// Reading and writing one row of a project's table (完成人员, 审查表1, 审查表2), addressed by 项目编号 and ID.
// Table and field names come from the stores' own lists, never from input; every value is bound.
namespace ProjectRowSql {

// Every field of the row (Null kept as a null QVariant); nothing when the project has no row of that ID.
std::optional<QVariantMap> read(db::Database& db, const QString& table, const QString& projectId, qint64 id);

// Writes the fields of `fields` that values holds into the row. False when the project has no row of that ID.
bool update(db::Database& db, const QString& table, const QStringList& fields, const QVariantMap& values,
            const QString& projectId, qint64 id);

} // namespace ProjectRowSql
