#pragma once

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

// The system's Python, for tests that read our files back with an independent reader (openpyxl, dbfread) or
// make a file with an independent writer (dbf, xlsxwriter). The script gets args as sys.argv[1:].
namespace python {

inline QString path()
{
    return QStringLiteral("/usr/bin/python3");
}

struct Result
{
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

inline Result run(const QString& script, const QStringList& args = {}, int timeoutMs = 300000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(env);
    p.start(path(), QStringList{QStringLiteral("-c"), script} + args);
    Result r;
    r.ok = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs a script that prints one JSON value and gives that value (null when the script failed).
inline QJsonDocument json(const QString& script, const QStringList& args = {}, QByteArray* err = nullptr)
{
    const Result r = run(script, args);
    if (err)
        *err = r.err;
    return r.ok ? QJsonDocument::fromJson(r.out) : QJsonDocument();
}

} // namespace python
