#pragma once

#include <QElapsedTimer>

namespace db {

class Database;

// One transaction for a long run of small all-or-nothing pieces of work (projects of an import): each piece is
// a savepoint inside it (a db::Transaction opened while the group is open), and the group itself is committed
// about once per interval of work and at the end. The disk is then waited for once per group, not once per
// piece; a crash loses at most the pieces since the last commit, never part of one.
//
//   db::GroupedCommit group(db);
//   for (each piece) {
//       group.open();
//       { db::Transaction piece(db); ...; piece.commit(); }   // a failed piece rolls back itself only
//       if (group.due())
//           group.commit();
//   }
//   group.commit();
//
// Destroying it with the group open rolls the group back.
class GroupedCommit
{
public:
    explicit GroupedCommit(Database& db, int intervalMs = 1000);
    ~GroupedCommit();
    GroupedCommit(const GroupedCommit&) = delete;
    GroupedCommit& operator=(const GroupedCommit&) = delete;

    // Opens the group's transaction unless it is open; its age counts from here.
    void open();
    bool isOpen() const { return m_open; }
    // Whether the open group has run for its interval, or the connection's page cache holds MaxCacheBytes, read pages
    // and changed ones together: the changed pages stay in memory until the commit (Database::allowCacheSpill).
    bool due() const;
    static constexpr qint64 MaxCacheBytes = 16 * 1024 * 1024;
    // Commits the open group (nothing when none is open). Throws DbError when the commit fails; the group's
    // work is then rolled back and the group closed.
    void commit();
    // Rolls the open group back.
    void rollback();

private:
    Database& m_db;
    int m_intervalMs;
    bool m_open = false;
    QElapsedTimer m_age;
};

} // namespace db
