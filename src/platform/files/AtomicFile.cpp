#include "platform/files/AtomicFile.h"
#include "platform/files/Descriptors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace files {

namespace {

// The innermost TemporaryWatch of each thread.
thread_local std::shared_ptr<const TemporaryWatch::Calls> currentWatch;

// Runs a watch's call with no watch, so that the files it writes itself are not reported back to it.
void callUnwatched(const TemporaryWatch::Call& call, const QString& temporary)
{
    if (!call)
        return;
    std::shared_ptr<const TemporaryWatch::Calls> saved = std::exchange(currentWatch, nullptr);
    call(temporary);
    currentWatch = std::move(saved);
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

} // namespace

QString systemReason(int err, Access access)
{
    const bool reading = access == Access::Read;
    QString sentence;
    if (outOfDescriptors(err)) {
        sentence = tooManyFilesSentence();
    } else {
        switch (err) {
        case ENOSPC:
        case EDQUOT:
            sentence = QStringLiteral("磁盘空间不足。");
            break;
        case EFBIG:
            sentence = QStringLiteral("文件超过了允许的大小。");
            break;
        case EROFS:
            sentence = QStringLiteral("磁盘是只读的。");
            break;
        case EACCES:
        case EPERM:
            sentence = reading ? QStringLiteral("没有读取权限。") : QStringLiteral("没有写入权限。");
            break;
        case ENOENT:
        case ENOTDIR:
            sentence = reading ? QStringLiteral("文件或文件夹不存在。") : QStringLiteral("文件夹不存在。");
            break;
        case EIO:
            sentence = QStringLiteral("磁盘读写错误。");
            break;
        default:
            sentence = reading ? QStringLiteral("系统无法完成读取。") : QStringLiteral("系统无法完成写入。");
            break;
        }
    }
    return sentence + QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral("）");
}

TemporaryWatch::TemporaryWatch(Call noted, Call gone)
    : m_previous(std::exchange(currentWatch, std::make_shared<const Calls>(Calls{std::move(noted), std::move(gone)})))
{
}

TemporaryWatch::~TemporaryWatch()
{
    currentWatch = std::move(m_previous);
}

AtomicFile::AtomicFile(QString targetPath) : m_target(std::move(targetPath)) {}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::fail(const QString& what, int err)
{
    m_failed = true;
    m_error = QStringLiteral("无法保存文件“%1”：%2%3")
                  .arg(QDir::toNativeSeparators(m_target), what, err ? systemReason(err) : QString());
    discard();
    return false;
}

bool AtomicFile::open()
{
    discard();
    m_failed = false;
    m_error.clear();
    if (m_target.isEmpty())
        return fail(QStringLiteral("没有文件名。"), 0);
    const QFileInfo info(m_target);
    if (info.isDir())
        return fail(QStringLiteral("同名的文件夹已经存在。"), 0);
    QByteArray pattern = native(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(QString(), errno);
    m_fd = fd;
    m_temp = QFile::decodeName(pattern);
    if (currentWatch) {
        m_watch = currentWatch;
        callUnwatched(m_watch->noted, m_temp);
    }
    // A replaced file keeps its permissions; a new one gets the usual ones for the user's umask.
    struct stat st = {};
    if (m_mode >= 0) {
        ::fchmod(m_fd, mode_t(m_mode) & 07777);
    } else if (::stat(native(m_target).constData(), &st) == 0) {
        ::fchmod(m_fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
    return true;
}

bool AtomicFile::write(const QByteArray& bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool AtomicFile::write(const char* data, qint64 size)
{
    return writeAll(data, size, -1);
}

bool AtomicFile::writeAt(qint64 offset, const char* data, qint64 size)
{
    return writeAll(data, size, offset);
}

// Writes at the end when offset is negative, else at offset.
bool AtomicFile::writeAll(const char* data, qint64 size, qint64 offset)
{
    if (m_failed)
        return false;
    if (m_fd < 0)
        return fail(QStringLiteral("文件没有打开。"), 0);
    while (size > 0) {
        const ssize_t n =
            offset < 0 ? ::write(m_fd, data, size_t(size)) : ::pwrite(m_fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QString(), errno);
        }
        if (n == 0)
            return fail(QString(), ENOSPC);
        data += n;
        size -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}

bool AtomicFile::syncAndClose()
{
    if (m_failed)
        return false;
    if (m_temp.isEmpty())
        return fail(QStringLiteral("文件没有打开。"), 0);
    if (m_fd < 0) {
        // Filled by name through tempPath(): reopen it to sync it.
        m_fd = ::open(native(m_temp).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return fail(QString(), errno);
    }
    if (::fsync(m_fd) != 0)
        return fail(QString(), errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(QString(), errno);
    return true;
}

bool AtomicFile::commit()
{
    if (!syncAndClose())
        return false;
    if (::rename(native(m_temp).constData(), native(m_target).constData()) != 0)
        return fail(QString(), errno);
    tempGone();
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

bool AtomicFile::commitNew()
{
    if (!syncAndClose())
        return false;
    // A hard link puts the file under its name only where no file stands; then the temporary name goes.
    if (::link(native(m_temp).constData(), native(m_target).constData()) != 0) {
        const int err = errno;
        return fail(err == EEXIST ? QStringLiteral("同名的文件已经存在。") : QString(), err == EEXIST ? 0 : err);
    }
    ::unlink(native(m_temp).constData());
    tempGone();
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(native(m_temp).constData());
        tempGone();
    }
}

void AtomicFile::tempGone()
{
    const QString temp = std::exchange(m_temp, QString());
    if (const auto watch = std::exchange(m_watch, nullptr))
        callUnwatched(watch->gone, temp);
}

bool commitTogether(const QList<AtomicFile*>& files, QString* error)
{
    const auto failed = [&](AtomicFile* f) {
        if (error)
            *error = f->errorString();
        for (AtomicFile* other : files)
            other->discard();
        return false;
    };
    for (AtomicFile* f : files)
        if (!f->syncAndClose())
            return failed(f);

    // Until every file is in place, each file replaced so far stays reachable under a second name beside it:
    // a hard link, or (on a file system without them) the old file itself moved aside.
    struct Placed
    {
        AtomicFile* file;
        QByteArray kept; // empty when the target was new
        bool aside;      // the old file was moved, not linked
    };
    QList<Placed> placed;
    // Puts back what the files placed so far replaced, and fails `f` for the system error err.
    const auto undo = [&](AtomicFile* f, int err) {
        QString unrestored;
        for (qsizetype i = placed.size() - 1; i >= 0; --i) {
            const QByteArray target = native(placed[i].file->m_target);
            if (placed[i].kept.isEmpty())
                ::unlink(target.constData());
            else if (::rename(placed[i].kept.constData(), target.constData()) != 0)
                unrestored = QFile::decodeName(placed[i].kept);
        }
        f->fail(QString(), err);
        if (!unrestored.isEmpty())
            f->m_error += QStringLiteral("原来的文件保存在“%1”。").arg(QDir::toNativeSeparators(unrestored));
        return failed(f);
    };
    for (AtomicFile* f : files) {
        const QByteArray target = native(f->m_target);
        Placed p{f, {}, false};
        struct stat st = {};
        // (A folder under the name is left alone: the rename below fails on it.)
        if (::lstat(target.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            p.kept = native(f->m_temp) + ".old";
            int err = ::link(target.constData(), p.kept.constData()) == 0 ? 0 : errno;
            if (err == EPERM || err == EOPNOTSUPP || err == EMLINK) {
                p.aside = true;
                err = ::rename(target.constData(), p.kept.constData()) == 0 ? 0 : errno;
            }
            if (err != 0)
                return undo(f, err);
        }
        if (::rename(native(f->m_temp).constData(), target.constData()) != 0) {
            const int err = errno;
            if (p.aside)
                ::rename(p.kept.constData(), target.constData());
            else if (!p.kept.isEmpty())
                ::unlink(p.kept.constData());
            return undo(f, err);
        }
        f->tempGone();
        placed.append(p);
    }
    QStringList folders;
    for (const Placed& p : placed) {
        if (!p.kept.isEmpty())
            ::unlink(p.kept.constData());
        const QString folder = QFileInfo(p.file->m_target).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    AtomicFile f(path);
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

bool copyFileAtomically(const QString& source, const QString& target, QString* error)
{
    if (sameFile(source, target))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    AtomicFile out(target);
    if (!out.open()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString());
            return false;
        }
        if (!out.write(buffer)) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool moveIntoPlace(const QString& source, const QString& target, QString* error)
{
    struct stat st = {};
    if (::stat(native(target).constData(), &st) == 0)
        ::chmod(native(source).constData(), st.st_mode & 07777);
    if (::rename(native(source).constData(), native(target).constData()) != 0) {
        const int err = errno;
        if (error)
            *error = QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(target), systemReason(err));
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa
    {
    }, sb{};
    if (::stat(native(a).constData(), &sa) != 0 || ::stat(native(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace files
