/*
 * Thin wrappers over the SQLite C API for a Database's handle: reading and setting defensive mode,
 * trusted schema and the value-length limit, asking whether a schema is read-only or its file has
 * moved, and copying pages with the backup API.
 */
#include "db/Connection.h"

#include "db/Database.h"
#include "db/ErrorText.h"

#include <sqlite3.h>

namespace db {

Safeguards safeguards(const Database& db)
{
    sqlite3* h = db.handle();
    int defensive = 0;
    int trusted = 1;
    // Passing -1 only queries the setting. The state is written to defensive and trusted, which
    // keep their initial values if the call fails.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
    return {defensive != 0, trusted != 0, sqlite3_limit(h, SQLITE_LIMIT_LENGTH, -1)};
}

void setSafeguards(Database& db, const Safeguards& settings)
{
    sqlite3* h = db.handle();
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, settings.defensive ? 1 : 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, settings.trustedSchema ? 1 : 0, nullptr);
    // SQLite caps this at its compile-time maximum, and a negative value leaves the limit
    // unchanged.
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, settings.maxValueBytes);
}

bool isReadOnly(const Database& db, const QString& schema)
{
    return sqlite3_db_readonly(db.handle(), schema.toUtf8().constData()) == 1;
}

bool hasMoved(const Database& db, const QString& schema)
{
    // moved starts at 1, so a failed call counts as moved.
    int moved = 1;
    return sqlite3_file_control(db.handle(), schema.toUtf8().constData(), SQLITE_FCNTL_HAS_MOVED, &moved) !=
               SQLITE_OK ||
           moved != 0;
}

void copyPages(Database& from, Database& to)
{
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        to.fail(sqlite3_errcode(to.handle()));
    // Passing -1 copies every page in one step. The backup is finished before any throw, so it is
    // always released.
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw DbError(rc, errorText(rc, QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace db
