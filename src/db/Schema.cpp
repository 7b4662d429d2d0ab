/*
 * Builds new database files from the scripts kept as Qt resources under :/db/, adds to older
 * databases the journal table and the trimmed-year index they lack, and lists the schema's tables.
 * createDatabase sets WAL and then runs the schema script before the reference rows, both in one
 * transaction.
 */
#include "db/Schema.h"

#include "db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace db::Schema {

namespace {

QString readResource(const QString& name)
{
    QFile f(QStringLiteral(":/db/") + name);
    // An absent resource is reported as a DbError with SQLITE_CANTOPEN, the same code as a file
    // that cannot be opened.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("missing resource %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString schemaScript()
{
    return readResource(QStringLiteral("schema.sql"));
}

QString referenceDataScript()
{
    return readResource(QStringLiteral("reference_data.sql"));
}

void createDatabase(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("数据库文件已经存在: %1").arg(path));
    Database db(path, true);
    // Set before the transaction opens, since SQLite does not change the journal mode in the
    // middle of one.
    db.executeScript(QStringLiteral("PRAGMA journal_mode=WAL;"));
    Transaction t(db);
    db.executeScript(schemaScript());
    db.executeScript(referenceDataScript());
    t.commit();
}

void ensureSideFileJournal(Database& db)
{
    // The CREATE TABLE below has no IF NOT EXISTS, so this test is what keeps a second call from
    // failing.
    if (db.hasTable(SideFileJournalTable))
        return;
    db.executeScript(QStringLiteral("CREATE TABLE \"附属文件待办\" (\n"
                                    "    \"序号\"             INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                    "    \"操作\"             TEXT(10),\n"
                                    "    \"原编号\"           TEXT(20),\n"
                                    "    \"新编号\"           TEXT(20),\n"
                                    "    \"原有文件\"         INT\n"
                                    ")"));
}

void ensureTrimmedYearIndex(Database& db)
{
    if (!db.fieldNames(ProjectTable).contains(QStringLiteral("年度")))
        return; // no such table or field: nothing to index
    // SQLite uses an index on an expression only for a query that writes the same trim("年度"); IF
    // NOT EXISTS makes each later start harmless.
    db.executeScript(QStringLiteral("CREATE INDEX IF NOT EXISTS \"申报书_去空格年度\" ON \"申报书\" (trim(\"年度\"))"));
}

QStringList tableNames(Database& db)
{
    QStringList names;
    // NOT LIKE 'sqlite_%' leaves out the engine's own tables, such as sqlite_sequence made for an
    // AUTOINCREMENT key.
    Statement q(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                   "ORDER BY rowid"));
    while (q.next())
        names.append(q.text(0));
    return names;
}

} // namespace db::Schema
