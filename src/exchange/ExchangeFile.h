#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
class DbError;
} // namespace db

// The exchange file in which projects leave one installation for another: an SQLite database holding, for
// every exported project, its 申报书 row and its rows of the eight child tables, in tables that repeat the
// system's own definitions (names, field order, declared types and sizes) without keys or indexes. The
// projects' two side files lie beside it under their work-folder names.
namespace ExchangeFile {

// 申报书 followed by the child tables, in the order they are written and read.
QStringList tables();

enum class Format { Missing, Empty, SQLite, Jet, Other };

// What the first bytes of the file say it is. A Jet (Access) file written by the older Windows program is
// recognised by its signature; this program neither reads nor writes that format.
Format sniff(const QString& path);

// Why the file cannot be read as an exchange file, or "" when it can be opened (an SQLite database).
QString formatRefusal(const QString& path);

// Opens an exchange file for reading, read-only and with nothing in its schema allowed to run. Throws
// db::DbError when SQLite refuses the file.
std::unique_ptr<db::Database> openForReading(const QString& path);

// True when schema `schema` of the connection holds an ordinary table of exactly this name (not a view, not a
// virtual table).
bool hasPlainTable(db::Database& db, const QString& schema, const QString& table);

// The statement that defines `table` in `targetSchema` as `sourceSchema` defines it: the same field names,
// declared types and sizes in the same order, and nothing else (no key, index, default, constraint).
QString createTableLike(db::Database& db, const QString& sourceSchema, const QString& targetSchema,
                        const QString& table);

// What the user reads when the engine failed while writing the file `target` (an exchange file, a backup): a
// full disk names that file instead of the program's database; the rest is told as the engine tells it.
QString writeFailure(const db::DbError& error, const QString& target);

// Copies the SQLite database `source` (read as an outside file) into `target` through SQLite's backup, so that
// a file with a pending journal is copied as SQLite sees it. Throws db::DbError.
void copyDatabase(const QString& source, const QString& target);

// Attaches a database file to a connection under a schema name, bound as a parameter, for the length of one
// operation; detached again when destroyed.
class AttachedFile
{
public:
    AttachedFile(db::Database& db, const QString& path, const QString& schema);
    ~AttachedFile();
    AttachedFile(const AttachedFile&) = delete;
    AttachedFile& operator=(const AttachedFile&) = delete;

private:
    db::Database& m_db;
    QString m_schema;
};

} // namespace ExchangeFile
