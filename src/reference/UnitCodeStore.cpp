/*
 * Reads and writes the rows of 单位代码 through db::Database, one statement per call, and addresses
 * each row by its rowid. add and update pass both texts to checkFieldFits before their statement
 * runs, so a write only follows after both checks return. list sorts by 编号 without regard to
 * letter case.
 */
#include "reference/UnitCodeStore.h"

#include "core/FieldFit.h"
#include "db/Database.h"

namespace {
// These names are passed to checkFieldFits only; the SQL strings below spell the same names
// inline, so a rename must change both.
const QString Table = QStringLiteral("单位代码");
const QString CodeField = QStringLiteral("编号");
const QString NameField = QStringLiteral("名称");
} // namespace

UnitCodeStore::UnitCodeStore(db::Database& db) : m_db(db) {}

QList<UnitCodeStore::Unit> UnitCodeStore::list()
{
    QList<Unit> units;
    db::Statement q(m_db, QStringLiteral("SELECT rowid, \"编号\", \"名称\" FROM \"单位代码\" "
                                         "ORDER BY \"编号\" COLLATE NOCASE, rowid"));
    while (q.next())
        units.append({q.integer(0), q.text(1), q.text(2)});
    return units;
}

bool UnitCodeStore::existsCodeOrName(const QString& code, const QString& name)
{
    // Both comparisons use NOCASE, so a code "ab" matches a stored "AB"; SQLite's NOCASE folds
    // only ASCII letters.
    return m_db.exists(QStringLiteral("SELECT 1 FROM \"单位代码\" WHERE \"编号\" = ? COLLATE NOCASE "
                                      "OR \"名称\" = ? COLLATE NOCASE"),
                       {code, name});
}

qint64 UnitCodeStore::add(const QString& code, const QString& name)
{
    checkFieldFits(m_db, Table, CodeField, code);
    checkFieldFits(m_db, Table, NameField, name);
    m_db.execute(QStringLiteral("INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES (?, ?)"), {code, name});
    // This rowid is the handle the editor later passes to update and remove.
    return m_db.lastInsertId();
}

bool UnitCodeStore::update(qint64 rowId, const QString& code, const QString& name)
{
    checkFieldFits(m_db, Table, CodeField, code);
    checkFieldFits(m_db, Table, NameField, name);
    // A count of zero means no row has this rowid any more.
    return m_db.execute(QStringLiteral("UPDATE \"单位代码\" SET \"编号\" = ?, \"名称\" = ? WHERE rowid = ?"),
                        {code, name, rowId}) > 0;
}

bool UnitCodeStore::remove(qint64 rowId)
{
    return m_db.execute(QStringLiteral("DELETE FROM \"单位代码\" WHERE rowid = ?"), {rowId}) > 0;
}
