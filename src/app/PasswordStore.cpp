/*
 * Reads and rewrites the administrator password in the first row of 口令表 by rowid, through its own
 * connection. Every value it writes is in the PasswordHash form.
 */
#include "app/PasswordStore.h"

#include "app/PasswordHash.h"

PasswordStore::PasswordStore(const QString& databasePath) : m_db(databasePath) {}

std::optional<QString> PasswordStore::stored(const std::optional<QString>& initialPassword)
{
    db::Statement q(m_db, QStringLiteral("SELECT \"口令\" FROM \"口令表\" ORDER BY rowid LIMIT 1"));
    if (q.next())
        return q.text(0);
    // An empty initial password counts as none, so an empty table stays empty.
    if (!initialPassword || initialPassword->isEmpty())
        return std::nullopt;
    const QString value = PasswordHash::encode(*initialPassword);
    m_db.execute(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES (?)"), {value});
    return value;
}

void PasswordStore::replace(const QString& password)
{
    const int changed = m_db.execute(
        QStringLiteral(
            "UPDATE \"口令表\" SET \"口令\"=? WHERE rowid=(SELECT rowid FROM \"口令表\" ORDER BY rowid LIMIT 1)"),
        {PasswordHash::encode(password)});
    // Zero changed rows means the table had no row to update.
    if (changed != 1)
        throw db::DbError(0, QStringLiteral("口令表中没有可以修改的记录"));
}
