/*
 * Keeps one read-only descriptor per file and serves byte ranges with positioned reads, which
 * never move a shared file offset, so several threads may read at once. The size and modification
 * time recorded at opening bound every read and let unchanged() tell whether places found earlier
 * still hold. text() reads a MemoPlace and decodes it as GBK.
 */
#include "platform/dbase/HeldFile.h"

#include "platform/files/AtomicFile.h"
#include "values/Gbk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbase {

namespace {

bool statOf(int fd, qint64* size, qint64* changedNs)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    *size = qint64(st.st_size);
    *changedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

} // namespace

HeldFile::~HeldFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::shared_ptr<HeldFile> HeldFile::open(const QString& path, QString* error)
{
    std::shared_ptr<HeldFile> file(new HeldFile);
    file->m_path = path;
    file->m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file->m_fd < 0 || !statOf(file->m_fd, &file->m_size, &file->m_changedNs)) {
        // errno is saved at once, before building the message can change it.
        const int err = errno;
        *error = QStringLiteral("无法打开文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(path), files::systemReason(err, files::Access::Read));
        return nullptr;
    }
    return file;
}

bool HeldFile::read(qint64 offset, qint64 length, QByteArray* out) const
{
    if (offset < 0 || length < 0 || offset + length > m_size)
        return false;
    out->resize(length);
    char* at = out->data();
    while (length > 0) {
        const ssize_t n = ::pread(m_fd, at, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes before the range is complete means the file ended early, and the read fails.
        if (n <= 0)
            return false;
        at += n;
        offset += n;
        length -= n;
    }
    return true;
}

bool HeldFile::text(const MemoPlace& place, QString* text, QString* error) const
{
    QByteArray bytes;
    if (!read(place.offset, place.length, &bytes)) {
        *error = QStringLiteral("无法读取文件“%1”。").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    *text = values::fromGbk(bytes);
    return true;
}

bool HeldFile::unchanged() const
{
    qint64 size = 0;
    qint64 changed = 0;
    // fstat on the held descriptor follows the opened file even when its name has been moved or
    // replaced.
    return statOf(m_fd, &size, &changed) && size == m_size && changed == m_changedNs;
}

} // namespace dbase
