/*
 * Backs up tables of the system database in three forms: one table as a dBASE file, several as
 * sheets of one workbook, or several as new tables in an SQLite file. It also lists the tables on
 * offer, with their record counts. Each writer first sets up a watch over temporaries and reads
 * rows through selectAll. It reports a failure in Outcome.failure instead of throwing. toDatabase
 * builds the result in an AtomicFile temporary, attached as schema "backup" inside one
 * transaction, and renames it into place only after the commit.
 */
#include "exchange/BackupStore.h"

#include "core/LeftTemporaries.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "db/FaultPoint.h"
#include "exchange/ExchangeFile.h"
#include "platform/dbase/DbfWriter.h"
#include "platform/files/AtomicFile.h"
#include "platform/spreadsheet/Workbook.h"

namespace BackupStore {

namespace {

// Rows come in rowid order, so a backup keeps the order in which rows were stored; db::quoteName
// lets any table name stand in the statement.
QString selectAll(const QString& table)
{
    return QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(db::quoteName(table));
}

// The dBASE field for a field of the database, by its declared type.
dbase::DbfField dbfField(const QString& name, const QString& declared, int size)
{
    // Matching ignores letter case and goes in this order. "TEXT(150)" with size 150 gives a
    // character field 150 wide, and size 0 gives 254. "integer" gives 11 digits. "LONGTEXT" does
    // not start with TEXT and matches nothing else, so it becomes a memo.
    const QString type = declared.toUpper();
    if (type.startsWith(QLatin1String("TEXT")))
        return dbase::DbfField::character(name, size > 0 ? qMin(size, 254) : 254);
    if (type.contains(QLatin1String("INT")))
        return dbase::DbfField::numeric(name, 11);
    if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL") || type == QLatin1String("DOUBLE"))
        return dbase::DbfField::numeric(name, 20, 6);
    if (type == QLatin1String("BOOLEAN"))
        return dbase::DbfField::logical(name);
    if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE"))
        return dbase::DbfField::date(name);
    return dbase::DbfField::memo(name);
}

// What a killed export or backup left goes first; then the temporaries that this run's writer makes beside its
// target (a table and its memo file, a workbook) are recorded, each until it is renamed into place or gone.
files::TemporaryWatch recordedTemporaries()
{
    return LeftTemporaries::recordTemporaries(
        MyGlobal::ProgramFolder, LeftTemporaries::Kind::Files,
        [](const QString& temporary) { db::faultPoint(db::fault::BackupTemporary, temporary); });
}

} // namespace

QList<TableRow> tables(db::Database& system)
{
    QList<TableRow> rows;
    const QStringList names =
        system.texts(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"));
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("MS")) || name.startsWith(QLatin1Char('~')) ||
            name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        rows.append(
            {name,
             system.scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(db::quoteName(name))).toLongLong()});
    }
    return rows;
}

Outcome toDbase(db::Database& system, const QString& table, const QString& path)
{
    Outcome outcome;
    // The watch is held for the whole call, so it ends on every return, the early ones included.
    const files::TemporaryWatch recorded = recordedTemporaries();
    try {
        QList<dbase::DbfField> fields;
        for (const QString& f : system.fieldNames(table))
            fields.append(dbfField(f, system.declaredType(table, f), system.declaredSize(table, f)));
        dbase::DbfWriter writer(fields);
        if (!writer.isValid())
            return {writer.errorString(), 0, {}};
        db::Statement q(system, selectAll(table));
        // A value the table cannot hold is named with its project, where the table has projects.
        const int number = int(system.fieldNames(table).indexOf(QStringLiteral("项目编号")));
        QVariantList values;
        while (q.next()) {
            values.clear();
            for (int i = 0; i < q.columnCount(); ++i)
                values.append(q.value(i));
            // The first record the writer refuses ends the run before save() is reached.
            if (!writer.addRecord(values))
                return {
                    dbase::DbfWriter::inRecord(number >= 0 ? q.text(number) : QString(), writer.errorString()), 0, {}};
        }
        if (!writer.save(path))
            return {writer.errorString(), 0, {}};
        // The counts are read only after a successful save.
        outcome.truncated = writer.truncatedValues();
        outcome.dateLosses = writer.dateLosses();
    } catch (const db::DbError& e) {
        outcome.failure = e.message();
    }
    return outcome;
}

Outcome toWorkbook(db::Database& system, const QStringList& tables, const QString& path)
{
    const files::TemporaryWatch recorded = recordedTemporaries();
    spreadsheet::Workbook book(path);
    try {
        for (const QString& table : tables) {
            // A negative sheet index means the workbook refused the sheet; its error text is
            // returned like any other.
            const int sheet = book.addSheet(table);
            if (sheet < 0 || !book.writeHeader(sheet, system.fieldNames(table)))
                return {book.errorString(), 0, {}};
            db::Statement q(system, selectAll(table));
            QVariantList values;
            while (q.next()) {
                values.clear();
                for (int i = 0; i < q.columnCount(); ++i)
                    values.append(q.value(i));
                if (!book.appendRow(sheet, values))
                    return {book.errorString(), 0, {}};
            }
        }
    } catch (const db::DbError& e) {
        return {e.message(), 0, {}};
    }
    // The workbook is saved once, after every table's sheet is filled.
    if (!book.save())
        return {book.errorString(), 0, {}};
    return {std::nullopt, book.truncatedCells(), {}};
}

Outcome toDatabase(db::Database& system, const QStringList& tables, const QString& path)
{
    // Missing and Empty pass, and the file is made new. Jet and Other are refused with
    // formatRefusal's text before anything is touched.
    const auto format = ExchangeFile::sniff(path);
    if (format == ExchangeFile::Format::Jet || format == ExchangeFile::Format::Other)
        return {ExchangeFile::formatRefusal(path), 0, {}};
    // What a killed export or backup left goes first; this run's temporary is recorded until it is renamed or gone.
    const files::TemporaryWatch recorded =
        LeftTemporaries::recordTemporaries(MyGlobal::ProgramFolder, LeftTemporaries::Kind::Database);
    files::AtomicFile out(path);
    if (!out.open())
        return {out.errorString(), 0, {}};
    const QString schema = QStringLiteral("backup");
    try {
        // An existing SQLite target is copied into the temporary first, so its other tables
        // survive into the result.
        if (format == ExchangeFile::Format::SQLite)
            ExchangeFile::copyDatabase(path, out.tempPath());
        // Declared inside try, the attachment ends with the block, before out.commit() renames the
        // file.
        ExchangeFile::AttachedFile attached(system, out.tempPath(), schema);
        // The backup is written whole or thrown away: its pages may go to it before the commit.
        db::CacheSpillScope spilling(system);
        db::Transaction tx(system);
        for (const QString& table : tables) {
            db::faultPoint(db::fault::BackupTable, table);
            // The name is compared without letter case, as SQLite looks tables up. The throw skips
            // both tx.commit() and out.commit().
            if (system.exists(QStringLiteral("SELECT 1 FROM backup.sqlite_master WHERE name = ? COLLATE NOCASE"),
                              {table}))
                throw db::DbError(1, QStringLiteral("数据表“%1”已经存在于备份文件中。").arg(table));
            system.execute(ExchangeFile::createTableLike(system, QStringLiteral("main"), schema, table));
            system.execute(QStringLiteral("INSERT INTO backup.%1 %2").arg(db::quoteName(table), selectAll(table)));
        }
        tx.commit();
    } catch (const db::DbError& e) {
        // writeFailure names path when the disk is full.
        return {ExchangeFile::writeFailure(e, path), 0, {}};
    }
    if (!out.commit())
        return {out.errorString(), 0, {}};
    // An Outcome with no failure and nothing truncated means success.
    return {};
}

} // namespace BackupStore
