/*
 * Builds every query from the Table chosen at construction: tableName and nameField pick the table
 * and its name column, which are quoted with db::quoteName and placed into the SQL text, while
 * project ID, rank, name and row ID go in as bound values. update and remove match on ID and 项目编号
 * together, so a row of another project is never touched.
 */
#include "units/RankedRowStore.h"

#include "db/Database.h"

RankedRowStore::RankedRowStore(db::Database& db, Table table) : m_db(db), m_table(table) {}

QString RankedRowStore::tableName() const
{
    return m_table == Table::Contributors ? QStringLiteral("完成人员") : QStringLiteral("完成单位");
}

QString RankedRowStore::nameField() const
{
    return m_table == Table::Contributors ? QStringLiteral("姓名") : QStringLiteral("完成单位");
}

QList<RankedRowStore::Row> RankedRowStore::rows(const QString& projectId)
{
    QList<Row> result;
    // Ordering by rowid after 名次 keeps rows that share a rank in table order, so the list comes
    // back in the same order on every load.
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"ID\", \"名次\", %1 FROM %2 WHERE \"项目编号\"=? ORDER BY \"名次\", rowid")
                        .arg(db::quoteName(nameField()), db::quoteName(tableName())),
                    {projectId});
    while (q.next())
        result.append({q.integer(0), q.text(1), q.text(2)});
    return result;
}

QStringList RankedRowStore::unitNames()
{
    return m_db.texts(QStringLiteral("SELECT \"名称\" FROM \"单位代码\" ORDER BY \"编号\", rowid"));
}

qint64 RankedRowStore::add(const QString& projectId, int rank, const QString& name)
{
    m_db.execute(QStringLiteral("INSERT INTO %1 (\"项目编号\", \"名次\", %2) VALUES (?, ?, ?)")
                     .arg(db::quoteName(tableName()), db::quoteName(nameField())),
                 {projectId, rank, name});
    // The new row's ID is read with lastInsertId right after the insert, on the same connection.
    return m_db.lastInsertId();
}

bool RankedRowStore::update(qint64 id, const QString& projectId, int rank, const QString& name)
{
    // The result compares the count of changed rows with zero: zero when no row of this project
    // has that ID.
    return m_db.execute(
               QStringLiteral("UPDATE %1 SET \"项目编号\"=?, \"名次\"=?, %2=? WHERE \"ID\"=? AND \"项目编号\"=?")
                   .arg(db::quoteName(tableName()), db::quoteName(nameField())),
               {projectId, rank, name, id, projectId}) > 0;
}

bool RankedRowStore::remove(qint64 id, const QString& projectId)
{
    // As in update, zero deleted rows means the ID does not belong to this project or is already
    // gone.
    return m_db.execute(
               QStringLiteral("DELETE FROM %1 WHERE \"ID\"=? AND \"项目编号\"=?").arg(db::quoteName(tableName())),
               {id, projectId}) > 0;
}
