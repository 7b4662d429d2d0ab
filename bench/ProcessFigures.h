#pragma once

// Figures of this process for the benchmarks that run the program again as a child: its memory from
// /proc/self/status, and the medians and named numbers the parent reads back from the child's output.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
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

} // namespace bench
