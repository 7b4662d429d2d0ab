/*
 * Reads and writes the expert register 评委库 and the three reference lists it draws on, addressing
 * each row by rowid. add and update first pass every field through checkFits, so a value too long
 * for its field fails before anything is written. update leaves 单位 out of that check and instead
 * cuts the unit to unitCharLimit characters. Every list orders by its text ignoring letter case,
 * with rowid keeping rows of equal text in a fixed order.
 */
#include "catalogue/ExpertStore.h"

#include "core/FieldFit.h"
#include "core/TextRules.h"
#include "db/Database.h"

namespace {

const QString Table = QStringLiteral("评委库");

void checkField(db::Database& db, const QString& field, const QString& value)
{
    checkFieldFits(db, Table, field, value);
}

} // namespace

ExpertStore::ExpertStore(db::Database& db) : m_db(db) {}

QStringList ExpertStore::unitNames()
{
    return m_db.texts(QStringLiteral("SELECT \"名称\" FROM \"单位代码\" ORDER BY \"名称\" COLLATE NOCASE, rowid"));
}

QStringList ExpertStore::titleNames()
{
    return m_db.texts(QStringLiteral("SELECT \"职称\" FROM \"职称\" ORDER BY \"编号\" COLLATE NOCASE, rowid"));
}

QStringList ExpertStore::postNames()
{
    return m_db.texts(QStringLiteral("SELECT \"职务\" FROM \"职务\" ORDER BY \"编号\" COLLATE NOCASE, rowid"));
}

QList<ExpertStore::Expert> ExpertStore::experts()
{
    QList<Expert> out;
    db::Statement q(m_db,
                    QStringLiteral("SELECT rowid, \"姓名\", \"出生年月\", \"单位\", \"职称\", \"职务\" FROM \"评委库\" "
                                   "ORDER BY \"姓名\" COLLATE NOCASE, rowid"));
    while (q.next())
        out.append({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)});
    return out;
}

bool ExpertStore::nameExists(const QString& name)
{
    // COLLATE NOCASE is SQLite's built-in collation, which folds only ASCII letters.
    return m_db.exists(QStringLiteral("SELECT 1 FROM \"评委库\" WHERE \"姓名\" = ? COLLATE NOCASE"), {name});
}

void ExpertStore::checkFits(const Expert& e, bool withUnit)
{
    checkField(m_db, QStringLiteral("姓名"), e.name);
    checkField(m_db, QStringLiteral("出生年月"), e.birthday);
    // update passes false, because it shortens the unit itself rather than refusing it.
    if (withUnit)
        checkField(m_db, QStringLiteral("单位"), e.unit);
    checkField(m_db, QStringLiteral("职称"), e.title);
    checkField(m_db, QStringLiteral("职务"), e.post);
}

qint64 ExpertStore::add(const Expert& e)
{
    checkFits(e, true);
    m_db.execute(QStringLiteral("INSERT INTO \"评委库\" (\"姓名\", \"出生年月\", \"单位\", \"职称\", \"职务\") "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {e.name, e.birthday, e.unit, e.title, e.post});
    return m_db.lastInsertId();
}

int ExpertStore::unitCharLimit()
{
    return importCharLimit(m_db.declaredSize(Table, QStringLiteral("单位")));
}

bool ExpertStore::update(const Expert& e)
{
    checkFits(e, false);
    // Half the declared size in characters always fits the byte budget, so the cut unit needs no check.
    QString unit = e.unit;
    const int limit = unitCharLimit();
    // A limit of 0 or less leaves the unit whole.
    if (limit > 0 && unit.size() > limit) {
        unit.truncate(limit);
        // The cut can split a surrogate pair; dropping the lone high half keeps whole characters.
        // For example, with a limit of 10 and an emoji at positions 9–10, the unit keeps 9
        // characters.
        if (unit.back().isHighSurrogate())
            unit.chop(1);
    }
    // execute returns the count of changed rows, so 0 means no row has this rowid.
    return m_db.execute(
               QStringLiteral("UPDATE \"评委库\" SET \"姓名\" = ?, \"出生年月\" = ?, \"单位\" = ?, \"职称\" = ?, "
                              "\"职务\" = ? WHERE rowid = ?"),
               {e.name, e.birthday, unit, e.title, e.post, e.rowId}) > 0;
}

bool ExpertStore::remove(qint64 rowId)
{
    // As in update, 0 changed rows means the row was already gone.
    return m_db.execute(QStringLiteral("DELETE FROM \"评委库\" WHERE rowid = ?"), {rowId}) > 0;
}
