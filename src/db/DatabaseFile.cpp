/*
 * Decides whether a path names a database file or one of its "-wal", "-shm" or "-journal"
 * companions. Each suffix is tried with three tests: same file on disk, same cleaned absolute path
 * ignoring case, or same name ignoring case in the same folder.
 */
#include "db/DatabaseFile.h"

#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace db {

bool isDatabaseFile(const QString& path, const QString& databasePath)
{
    if (path.isEmpty() || databasePath.isEmpty())
        return false;
    const QFileInfo target(path);
    const QFileInfo database(databasePath);
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString name = database.fileName() + suffix;
        const QString named = database.absoluteDir().filePath(name);
        // The name tests also match a companion not created yet: "/x/DATA.db-WAL" against
        // "/x/data.db" matches at "-wal", ignoring case.
        if (files::sameFile(path, named) ||
            QDir::cleanPath(target.absoluteFilePath()).compare(QDir::cleanPath(named), Qt::CaseInsensitive) == 0 ||
            (target.fileName().compare(name, Qt::CaseInsensitive) == 0 &&
             files::sameFile(target.absolutePath(), database.absolutePath())))
            return true;
    }
    return false;
}

} // namespace db
