#pragma once

#include <QString>

namespace db {
class Database;
}

// Texts measured against the declared size of their field (Database::declaredSize). Fields without a
// declared size (memo, numbers) take any text.

// The description that a write refused for a text longer than its field carries.
QString fieldTooSmallText();

// Throws db::DbError with fieldTooSmallText() and "[table.field]" when value does not fit the declared size
// (GBK bytes) of table.field.
void checkFieldFits(db::Database& db, const QString& table, const QString& field, const QString& value);

// value cut to the declared size of table.field in GBK bytes, never inside a character.
QString cutToField(db::Database& db, const QString& table, const QString& field, const QString& value);

// value cut to as many characters as the declared size of table.field, a character outside the Basic Multilingual
// Plane (a pair of surrogates) counted as one and never cut.
QString cutToFieldChars(db::Database& db, const QString& table, const QString& field, const QString& value);
