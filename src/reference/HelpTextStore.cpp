/*
 * Reads 填报说明 through db::Statement: headings lists each 编号 and 目录 in rowid order, and text finds
 * the 说明 of one 编号, taking the match with the lowest rowid when 编号 repeats.
 */
#include "reference/HelpTextStore.h"

#include "db/Database.h"

HelpTextStore::HelpTextStore(db::Database& db) : m_db(db) {}

QList<HelpTextStore::Heading> HelpTextStore::headings()
{
    QList<Heading> out;
    db::Statement q(m_db, QStringLiteral("SELECT \"编号\", \"目录\" FROM \"填报说明\" ORDER BY rowid"));
    while (q.next())
        out.append({q.text(0), q.text(1)});
    return out;
}

std::optional<QString> HelpTextStore::text(const QString& number)
{
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"说明\" FROM \"填报说明\" WHERE \"编号\" = ? COLLATE NOCASE "
                                   "ORDER BY rowid LIMIT 1"),
                    {number});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}
