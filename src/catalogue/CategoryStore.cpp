/*
 * Reads the 成果类别 table for the catalogue windows: every name in table order, the groups (codes
 * whose last character is "0"), and the members of one group (codes not ending in "0" that share
 * the group code's first character).
 */
#include "catalogue/CategoryStore.h"

#include "db/Database.h"

CategoryStore::CategoryStore(db::Database& db) : m_db(db) {}

QStringList CategoryStore::names()
{
    return m_db.texts(QStringLiteral("SELECT \"成果类别\" FROM \"成果类别\" ORDER BY rowid"));
}

QList<CategoryStore::Category> CategoryStore::groups()
{
    QList<Category> out;
    db::Statement q(m_db, QStringLiteral("SELECT \"类别编号\", \"成果类别\" FROM \"成果类别\" "
                                         "WHERE substr(\"类别编号\", -1) = '0' ORDER BY rowid"));
    while (q.next())
        out.append({q.text(0), q.text(1)});
    return out;
}

QList<CategoryStore::Category> CategoryStore::members(const QString& firstChar)
{
    QList<Category> out;
    // Members are sorted by code, and rowid breaks ties between equal codes, so the order stays
    // stable from one call to the next.
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"类别编号\", \"成果类别\" FROM \"成果类别\" "
                                   "WHERE substr(\"类别编号\", -1) <> '0' AND substr(\"类别编号\", 1, 1) = ? "
                                   "ORDER BY \"类别编号\", rowid"),
                    {firstChar});
    while (q.next())
        out.append({q.text(0), q.text(1)});
    return out;
}
