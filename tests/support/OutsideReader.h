#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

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

// The value of a one-column statement (its first row's) exactly as stored: a text with its blanks at either end, a
// number as its text, NULL (or no row) as a null QVariant; a failure as the text "sqlite3 failed: ...". The value
// travels as hex, so that nothing the tool prints or trims changes it.
inline QVariant value(const QString& databasePath, const QString& sql)
{
    const QString out =
        read(databasePath, QStringLiteral("SELECT CASE WHEN v IS NULL THEN 'NULL' ELSE 'x' || hex(v) END "
                                          "FROM (SELECT (%1) AS v)")
                               .arg(sql));
    if (out == QLatin1String("NULL"))
        return QVariant();
    if (!out.startsWith(QLatin1Char('x')))
        return out;
    return QString::fromUtf8(QByteArray::fromHex(out.mid(1).toLatin1()));
}

// The statement's rows as the tool gives them in JSON, each an object by column name (NULL as null, a number as a
// number); empty when there is no row or the tool failed.
inline QJsonArray rows(const QString& databasePath, const QString& sql)
{
    QProcess p;
    p.start(tool(),
            {QStringLiteral("-json"), QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), databasePath, sql});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The project numbers of 申报书 in order, joined by commas.
inline QString projectNumbers(const QString& databasePath)
{
    return read(databasePath, QStringLiteral("SELECT group_concat(\"项目编号\", ',') FROM (SELECT \"项目编号\" FROM "
                                             "\"申报书\" ORDER BY 1)"));
}

} // namespace outside
