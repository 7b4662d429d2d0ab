#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <unistd.h>

// A full disk under one folder, for the engine only, while the object lives: every write the engine makes to a
// file in that folder fails with ENOSPC, as on a disk that has filled up, which the engine reports as SQLITE_FULL
// (a file size limit would give EFBIG, which it reports as a plain write error). Works through the engine's
// replaceable system calls; other files and other writers are untouched. `failures` bounds the writes that fail
// (-1: all of them), as on a disk where some room is made again; failed() counts those that did.
// EngineDiskFull(TemporaryFiles{}) fills the folder of the engine's temporary files (statement journals,
// temporary tables) instead, wherever the engine puts them.
class EngineDiskFull
{
public:
    explicit EngineDiskFull(const QString& folder, int failures = -1)
        : EngineDiskFull(QFile::encodeName(QDir(folder).canonicalPath()) + '/', false, failures)
    {
    }
    struct TemporaryFiles
    {
    };
    explicit EngineDiskFull(TemporaryFiles, int failures = -1) : EngineDiskFull(QByteArray("/etilqs_"), true, failures)
    {
    }
    static int failed() { return failedWrites(); }

private:
    EngineDiskFull(const QByteArray& match, bool byName, int failures)
    {
        m_vfs = sqlite3_vfs_find("unix");
        folderPrefix() = match;
        matchByName() = byName;
        leftToFail() = failures;
        failedWrites() = 0;
        realWrite() = reinterpret_cast<WriteCall>(m_vfs->xGetSystemCall(m_vfs, "write"));
        realPwrite() = reinterpret_cast<PwriteCall>(m_vfs->xGetSystemCall(m_vfs, "pwrite"));
        realPwrite64() = reinterpret_cast<PwriteCall>(m_vfs->xGetSystemCall(m_vfs, "pwrite64"));
        m_vfs->xSetSystemCall(m_vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(failingWrite));
        if (realPwrite())
            m_vfs->xSetSystemCall(m_vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(failingPwrite));
        if (realPwrite64())
            m_vfs->xSetSystemCall(m_vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(failingPwrite64));
    }

public:
    ~EngineDiskFull()
    {
        m_vfs->xSetSystemCall(m_vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(realWrite()));
        if (realPwrite())
            m_vfs->xSetSystemCall(m_vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(realPwrite()));
        if (realPwrite64())
            m_vfs->xSetSystemCall(m_vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(realPwrite64()));
    }
    EngineDiskFull(const EngineDiskFull&) = delete;
    EngineDiskFull& operator=(const EngineDiskFull&) = delete;

private:
    static bool& matchByName()
    {
        static bool byName = false;
        return byName;
    }
    static int& leftToFail()
    {
        static int left = -1;
        return left;
    }
    static int& failedWrites()
    {
        static int failed = 0;
        return failed;
    }
    using WriteCall = ssize_t (*)(int, const void*, size_t);
    using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);

    static QByteArray& folderPrefix()
    {
        static QByteArray prefix;
        return prefix;
    }
    static WriteCall& realWrite()
    {
        static WriteCall call = nullptr;
        return call;
    }
    static PwriteCall& realPwrite()
    {
        static PwriteCall call = nullptr;
        return call;
    }
    static PwriteCall& realPwrite64()
    {
        static PwriteCall call = nullptr;
        return call;
    }
    static bool inFolder(int fd)
    {
        char link[64];
        char target[PATH_MAX];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n <= 0)
            return false;
        const QByteArray path(target, int(n));
        if (!(matchByName() ? path.contains(folderPrefix()) : path.startsWith(folderPrefix())) || leftToFail() == 0)
            return false;
        if (leftToFail() > 0)
            --leftToFail();
        ++failedWrites();
        return true;
    }
    static ssize_t failingWrite(int fd, const void* data, size_t size)
    {
        if (inFolder(fd)) {
            errno = ENOSPC;
            return -1;
        }
        return realWrite()(fd, data, size);
    }
    static ssize_t failingPwrite(int fd, const void* data, size_t size, off_t offset)
    {
        if (inFolder(fd)) {
            errno = ENOSPC;
            return -1;
        }
        return realPwrite()(fd, data, size, offset);
    }
    static ssize_t failingPwrite64(int fd, const void* data, size_t size, off_t offset)
    {
        if (inFolder(fd)) {
            errno = ENOSPC;
            return -1;
        }
        return realPwrite64()(fd, data, size, offset);
    }

    sqlite3_vfs* m_vfs = nullptr;
};
