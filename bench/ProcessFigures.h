#pragma once

// Figures of this process for the benchmarks that run the program again as a child: its memory from
// /proc/self/status, and the medians and named numbers the parent reads back from the child's output; why a
// peer's process gave no figure.

#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

// A figure of /proc/self/status in kB ("VmRSS:", the resident memory now; "VmHWM:", its peak, which unlike
// getrusage's figure is not carried over from the parent across fork and exec); -1 when unknown.
inline long statusKb(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(strlen(name))).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The number after "name " in text, -1 when there is none.
inline double matchNumber(const QString& text, const QString& name)
{
    const auto m = QRegularExpression(name + QStringLiteral(" ([0-9.]+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Why the peer p (started, then waited for; finished is what the wait returned) gave no figure, or "" when it ended
// well. A program that cannot be started is named as not installed; one that failed is told with its own error
// output (on one line, for the result line). Printed on stderr as well, so that every benchmark's run says why a
// comparison is missing.
inline QString peerFailure(QProcess& p, bool finished)
{
    QString why;
    if (p.error() == QProcess::FailedToStart)
        why = QStringLiteral("%1 is not installed (it could not be started)").arg(p.program());
    else if (!finished)
        why = QStringLiteral("%1 did not end in time").arg(p.program());
    else if (p.exitStatus() != QProcess::NormalExit)
        why = QStringLiteral("%1 ended by a signal").arg(p.program());
    else if (p.exitCode() != 0)
        why = QStringLiteral("%1 failed (exit code %2): %3")
                  .arg(p.program())
                  .arg(p.exitCode())
                  .arg(QString::fromLocal8Bit(p.readAllStandardError()).simplified());
    if (!why.isEmpty())
        std::fprintf(stderr, "peer: %s\n", why.toLocal8Bit().constData());
    return why;
}

} // namespace bench
