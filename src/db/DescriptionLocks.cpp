#include "db/DescriptionLocks.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <pthread.h>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

using FcntlCall = int (*)(int, int, ...);
using CloseCall = int (*)(int);

FcntlCall realFcntl = nullptr;
CloseCall realClose = nullptr;

using FileKey = std::pair<dev_t, ino_t>;

// The lock description kept for one file while the engine has a descriptor of it that has asked for a lock.
struct KeptFile
{
    int lockFd = -1;     // the description every lock of the file is taken on; -1: locked the ordinary way
    bool proven = false; // a lock request on it has succeeded (before that, a refusal of the kind falls back)
    int descriptors = 0; // the engine's descriptors of the file seen in a lock request and not yet closed
};

// Guarded by the mutex: the files by device and inode, and the engine's descriptors seen in lock requests.
std::mutex& mutex()
{
    static std::mutex m;
    return m;
}
std::map<FileKey, KeptFile>& keptFiles()
{
    static std::map<FileKey, KeptFile> files;
    return files;
}
std::unordered_map<int, FileKey>& descriptorFiles()
{
    static std::unordered_map<int, FileKey> descriptors;
    return descriptors;
}

// A second description of the file behind fd: /proc/self/fd opens the file anew (also one already unlinked),
// read-write where allowed, since a write lock needs a description open for writing.
int openDescription(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    int kept = ::open(link, O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (kept < 0)
        kept = ::open(link, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    return kept;
}

// The description to lock fd's file on, registering fd on the first request; -1 to lock the ordinary way.
// Returns the file's key through key.
int lockDescriptionFor(int fd, FileKey& key)
{
    std::lock_guard guard(mutex());
    auto& descriptors = descriptorFiles();
    const auto seen = descriptors.find(fd);
    if (seen != descriptors.end()) {
        key = seen->second;
        return keptFiles()[key].lockFd;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    key = {st.st_dev, st.st_ino};
    descriptors.emplace(fd, key);
    KeptFile& file = keptFiles()[key];
    if (file.descriptors++ == 0)
        file.lockFd = openDescription(fd);
    return file.lockFd;
}

// A first request refused as one the file cannot take (EINVAL: not on this file system): the file is locked the
// ordinary way from now on. Nothing was ever locked on the kept description, so nothing is lost with it.
bool fallBack(const FileKey& key)
{
    int unused = -1;
    {
        std::lock_guard guard(mutex());
        const auto found = keptFiles().find(key);
        if (found == keptFiles().end() || found->second.proven || found->second.lockFd < 0)
            return false;
        unused = std::exchange(found->second.lockFd, -1);
    }
    realClose(unused);
    return true;
}

void markProven(const FileKey& key)
{
    std::lock_guard guard(mutex());
    const auto found = keptFiles().find(key);
    if (found != keptFiles().end())
        found->second.proven = true;
}

int lockingFcntl(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (command != F_SETLK && command != F_SETLKW && command != F_GETLK)
        return realFcntl(fd, command, argument);
    auto* request = static_cast<struct flock*>(argument);
    FileKey key;
    const int lockFd = request->l_whence == SEEK_CUR ? -1 : lockDescriptionFor(fd, key);
    if (lockFd < 0)
        return realFcntl(fd, command, request);
    struct flock onDescription = *request;
    onDescription.l_pid = 0; // required by the description's commands
    const int described = command == F_SETLK ? F_OFD_SETLK : command == F_SETLKW ? F_OFD_SETLKW : F_OFD_GETLK;
    const int rc = realFcntl(lockFd, described, &onDescription);
    if (rc != 0) {
        const int error = errno;
        if (error == EINVAL && fallBack(key))
            return realFcntl(fd, command, request);
        errno = error;
        return rc;
    }
    markProven(key);
    if (command == F_GETLK)
        *request = onDescription;
    return rc;
}

int trackingClose(int fd)
{
    int released = -1;
    {
        std::lock_guard guard(mutex());
        auto& descriptors = descriptorFiles();
        const auto seen = descriptors.find(fd);
        if (seen != descriptors.end()) {
            const FileKey key = seen->second;
            descriptors.erase(seen);
            const auto file = keptFiles().find(key);
            if (file != keptFiles().end() && --file->second.descriptors == 0) {
                // The engine holds no lock on a file once it closes its last descriptor of it (it keeps a
                // descriptor open while any connection of the process holds a lock on the file); the locks of
                // "-shm" go with it as they would with the descriptor itself.
                released = file->second.lockFd;
                keptFiles().erase(file);
            }
        }
    }
    const int rc = realClose(fd);
    if (released >= 0)
        realClose(released);
    return rc;
}

// A forked child must not keep the parent's locks alive: it closes its copies of the kept descriptions and
// starts with none. The mutex is held across the fork so that the child finds the tables whole.
void beforeFork()
{
    mutex().lock();
}
void afterForkInParent()
{
    mutex().unlock();
}
void afterForkInChild()
{
    for (const auto& [key, file] : keptFiles())
        if (file.lockFd >= 0)
            realClose(file.lockFd);
    keptFiles().clear();
    descriptorFiles().clear();
    mutex().unlock();
}

// Whether the kernel takes description locks and a descriptor can be opened anew through /proc/self/fd.
bool supported()
{
    const int probe = ::memfd_create("velk-lock-probe", MFD_CLOEXEC);
    if (probe < 0)
        return false;
    bool ok = false;
    const int again = openDescription(probe);
    if (again >= 0) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        ok = ::fcntl(again, F_OFD_GETLK, &lock) == 0;
        ::close(again);
    }
    ::close(probe);
    return ok;
}

} // namespace

bool installDescriptionLocks()
{
    static const bool installed = [] {
        if (!supported())
            return false;
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return false;
        realFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
        realClose = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
        if (!realFcntl || !realClose)
            return false;
        if (::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild) != 0)
            return false;
        // Both or neither: a lock taken on a kept description must be released with the engine's last descriptor.
        if (vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(trackingClose)) != SQLITE_OK)
            return false;
        if (vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(lockingFcntl)) != SQLITE_OK) {
            vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(realClose));
            return false;
        }
        return true;
    }();
    return installed;
}

} // namespace db
