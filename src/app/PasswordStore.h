#pragma once

#include "db/Database.h"

#include <QString>
#include <optional>

// The administrator password in 口令表.口令. Only the first row (table order) counts; further rows are ignored.
class PasswordStore
{
public:
    // Opens its own connection. Throws db::DbError.
    explicit PasswordStore(const QString& databasePath);

    // The stored value of the first row. When the table has no row, first stores initialPassword in the
    // hashed form as the first row and returns that; with no initial password nothing is written and the
    // result is empty. Throws db::DbError.
    std::optional<QString> stored(const std::optional<QString>& initialPassword);

    // Replaces the value of the first row with the hashed form of password. Throws db::DbError, also when
    // the row is gone.
    void replace(const QString& password);

private:
    db::Database m_db;
};
