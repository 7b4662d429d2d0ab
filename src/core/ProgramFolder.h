#pragma once

#include <QString>

// Paths inside the program folder: Data/, doc/, work/, config/, Help/. Folder and file names are matched
// without regard to case ("Data" and "data" are one folder); a name that does not exist yet keeps the
// spelling given.
namespace ProgramFolder {

// The folder of the running executable.
QString ofExecutable();

// root joined with each part of relative ("Data/dbMORB.Mdb"), each part matched case-insensitively against
// what exists on disk.
QString resolve(const QString& root, const QString& relative);

// <root>/Data/dbMORB.Mdb, with exactly one separator after root.
QString databasePath(const QString& root);

inline QString dataFolder(const QString& root)
{
    return resolve(root, QStringLiteral("Data"));
}
inline QString docFolder(const QString& root)
{
    return resolve(root, QStringLiteral("doc"));
}
inline QString workFolder(const QString& root)
{
    return resolve(root, QStringLiteral("work"));
}
inline QString configFolder(const QString& root)
{
    return resolve(root, QStringLiteral("config"));
}
inline QString helpFolder(const QString& root)
{
    return resolve(root, QStringLiteral("Help"));
}

} // namespace ProgramFolder
