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
        // The program folder may come from a system that ignores case: a name that differs only in case is
        // refused too, whether it exists or not.
        if (target.absoluteFilePath().compare(database.absoluteFilePath() + suffix, Qt::CaseInsensitive) == 0 ||
            files::sameFile(path, database.absoluteDir().filePath(name)) ||
            (target.fileName().compare(name, Qt::CaseInsensitive) == 0 &&
             files::sameFile(target.absolutePath(), database.absolutePath())))
            return true;
    }
    return false;
}

} // namespace db
