#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

// LibreOffice's converter, for tests that check our files with an independent reader. Each call runs with a
// profile of its own, so that tests running at the same time do not hand their work to one another's instance.
namespace soffice {

inline QString path()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts file into outDir ("docx", "pdf", "txt:Text"); true when LibreOffice ended well.
inline bool convert(const QString& file, const QString& format, const QString& outDir, int timeoutMs = 300000)
{
    QTemporaryDir profile;
    QProcess p;
    p.start(path(), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                     outDir, file});
    return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace soffice
