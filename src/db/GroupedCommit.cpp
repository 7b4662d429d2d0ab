#include "db/GroupedCommit.h"

#include "db/Database.h"

#include <sqlite3.h>

namespace db {

GroupedCommit::GroupedCommit(Database& db, int intervalMs) : m_db(db), m_intervalMs(intervalMs) {}

GroupedCommit::~GroupedCommit()
{
    try {
        rollback();
    } catch (const DbError&) {
        // The connection is unusable; whoever left the group open already has the failure.
    }
}

bool GroupedCommit::due() const
{
    if (!m_open)
        return false;
    if (m_age.elapsed() >= m_intervalMs)
        return true;
    int used = 0;
    int highest = 0;
    return sqlite3_db_status(m_db.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) == SQLITE_OK &&
           used >= MaxCacheBytes;
}

void GroupedCommit::open()
{
    if (m_open)
        return;
    m_db.begin();
    m_open = true;
    m_age.start();
}

void GroupedCommit::commit()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        m_db.commit();
    } catch (const DbError&) {
        // A failed COMMIT may leave the transaction open (SQLITE_BUSY, a full disk): end it so the database is
        // as it was before the group.
        try {
            m_db.rollback();
        } catch (const DbError&) {
        }
        throw;
    }
}

void GroupedCommit::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.rollback();
}

} // namespace db
