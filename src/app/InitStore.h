#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

// The data side of system initialisation: the project tables it offers, their row counts, and emptying them.
class InitStore
{
public:
    // 申报书 and its eight child tables, in the order the window lists them.
    static const QStringList& tables();

    // Opens its own connection. Throws db::DbError.
    explicit InitStore(const QString& databasePath);

    // The full row count of table. Throws db::DbError.
    qint64 count(const QString& table);

    // Deletes every row of the given tables in one transaction: all of them are emptied, or on a failure
    // (db::DbError) none is changed.
    void empty(const QStringList& tables);

private:
    db::Database m_db;
};
