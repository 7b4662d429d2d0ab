#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

// The data rules of the table backup: the tables it offers and the three kinds of backup file.
namespace BackupStore {

struct TableRow
{
    QString name;
    qint64 records = 0;
};

// The tables of the database in the order SQLite keeps them, without the engine's own tables ("sqlite_..."),
// and without names beginning with "MS" or "~" (letter case counts), each with its record count.
QList<TableRow> tables(db::Database& system);

struct Outcome
{
    std::optional<QString> failure; // the reason, when nothing was written
    int truncated = 0;              // values cut to what the target holds
    QString dateLosses;             // what the dBASE date fields could not hold (DbfWriter::dateLosses)
};

// One table as a dBASE IV table at `path` (a .dbf), with its memo file beside it when it has long texts.
Outcome toDbase(db::Database& system, const QString& table, const QString& path);
// The tables as one .xlsx workbook, one sheet per table named after it, made new.
Outcome toWorkbook(db::Database& system, const QStringList& tables, const QString& path);
// The tables into an SQLite database file, created when missing; its other tables stay. A table of the same
// name already in the file is refused, and then nothing is written.
Outcome toDatabase(db::Database& system, const QStringList& tables, const QString& path);

} // namespace BackupStore
