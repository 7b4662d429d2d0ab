#pragma once

#include <QString>

namespace db {
class Database;
}

namespace reference {

// The description that a write refused for a text longer than its field carries.
QString fieldTooSmallText();

// Throws db::DbError with fieldTooSmallText() when value does not fit the declared size (GBK bytes) of
// table.field. Fields without a declared size (memo, numbers) take any text.
void checkFits(db::Database& db, const QString& table, const QString& field, const QString& value);

// value cut to the declared size of table.field, never inside a character.
QString cutToField(db::Database& db, const QString& table, const QString& field, const QString& value);

} // namespace reference
