#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Another program reading the database: the sqlite3 tool, run on the file while the program has it open (or after
// the program is gone). What it sees is what the program has stored for everyone else.
namespace outside {

inline QString tool()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// The first column of the statement's rows as the tool prints them, one line each, trimmed; a failure as
// "sqlite3 failed: ..." with the tool's message. The tool waits up to 10 s for a lock, as a program that reads a
// database others use does: the last connection of the program to close (the one that copies the log into the
// database after an import, say) locks the file for a moment while it removes the log.
inline QString read(const QString& databasePath, const QString& sql)
{
    QProcess p;
    p.start(tool(), {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), databasePath, sql});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The project numbers of 申报书 in order, joined by commas.
inline QString projectNumbers(const QString& databasePath)
{
    return read(databasePath, QStringLiteral("SELECT group_concat(\"项目编号\", ',') FROM (SELECT \"项目编号\" FROM "
                                             "\"申报书\" ORDER BY 1)"));
}

} // namespace outside
