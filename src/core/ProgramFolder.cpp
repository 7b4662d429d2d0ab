/*
 * Builds paths under a root part by part, taking for each missing part the spelling that exists on
 * disk, so "data" finds "Data" on a case-sensitive file system.
 */
#include "core/ProgramFolder.h"

#include "core/MyGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

QString ofExecutable()
{
    return QCoreApplication::applicationDirPath();
}

QString resolve(const QString& root, const QString& relative)
{
    QString path = root;
    // Backslashes become '/' and empty parts are dropped, so "Data\\x" and "/Data/x/" both give
    // the parts "Data" and "x".
    const QStringList parts =
        QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString chosen = part;
        const QDir dir(path);
        // Only a missing name in an existing folder is searched, first case-insensitive entry
        // winning; below a folder that does not exist, every part keeps its given spelling.
        if (dir.exists() && !QFileInfo::exists(dir.filePath(part))) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = e;
                    break;
                }
            }
        }
        path = MyGlobal::AddBackslash(path) + chosen;
    }
    return path;
}

QString databasePath(const QString& root)
{
    return resolve(root, QStringLiteral("Data/dbMORB.Mdb"));
}

} // namespace ProgramFolder
