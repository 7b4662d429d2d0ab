#pragma once

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

// What the kernel says about the locks on a file and who opened it: read from /proc and inotify, never by opening
// the file itself (closing a descriptor of it would drop the locks looked at).
namespace processlocks {

// The record locks process pid holds on the file at path, as "READ start end" / "WRITE start end", sorted and
// without repeats: its process-owned locks and the locks of descriptions it has open alike (both are listed in
// /proc/<pid>/fdinfo of a descriptor of the file). Empty when the file does not exist.
inline QStringList heldBy(qint64 pid, const QString& path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return {};
    const QByteArray folder = QByteArray("/proc/") + QByteArray::number(pid) + "/fd";
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QSet<QString> locks;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat st;
        const QByteArray link = folder + '/' + entry->d_name;
        if (::stat(link.constData(), &st) != 0 || st.st_dev != target.st_dev || st.st_ino != target.st_ino)
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(QString::fromLatin1(entry->d_name)));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (!line.startsWith("lock:"))
                continue;
            // lock:  1: POSIX  ADVISORY  READ 1234 fe:00:123 1073741826 1073742335
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 9)
                locks.insert(QString::fromLatin1(f[4] + ' ' + f[7] + ' ' + f[8]));
        }
    }
    ::closedir(dir);
    QStringList sorted(locks.begin(), locks.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Every lock of any process on the file at path, as /proc/locks lists them.
inline QStringList anyOn(const QString& path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return {};
    const QByteArray inode = ':' + QByteArray::number(qulonglong(target.st_ino));
    QFile all(QStringLiteral("/proc/locks"));
    if (!all.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    for (const QByteArray& line : all.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        for (const QByteArray& field : f)
            if (field.endsWith(inode) && field.count(':') == 2)
                found.append(QString::fromLatin1(line.simplified()));
    }
    return found;
}

// The descriptors this process has of the file at path.
inline int descriptorsOf(const QString& path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return 0;
    DIR* dir = ::opendir("/proc/self/fd");
    int n = 0;
    while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
        struct stat st;
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        if (entry->d_name[0] != '.' && ::stat(link.constData(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            ++n;
    }
    if (dir)
        ::closedir(dir);
    return n;
}

// Records which of the watched files anything opens (any process, this one included) while it lives.
class OpenWatch
{
public:
    explicit OpenWatch(const QStringList& paths) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& p : paths) {
            const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(p).constData(), IN_OPEN);
            if (wd >= 0)
                m_names[wd] = p.section(QLatin1Char('/'), -1);
        }
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching(int files) const { return m_fd >= 0 && int(m_names.size()) == files; }

    // The names of the watched files opened since the watch began or the last call, one entry per opening.
    QStringList opened()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->mask & IN_OPEN)
                    names.append(m_names.count(event->wd) ? m_names.at(event->wd) : QStringLiteral("?"));
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
    std::map<int, QString> m_names;
};

} // namespace processlocks
