#include "platform/files/AtomicFile.h"
#include "platform/files/Descriptors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace files {

namespace {

// The innermost TemporaryWatch of each thread.
thread_local std::shared_ptr<const TemporaryWatch::Calls> currentWatch;

std::function<void(const char*, const QString&)>& callHook()
{
    static std::function<void(const char*, const QString&)> hook;
    return hook;
}

// Before each call that changes a file or a folder.
void step(const char* call, const QString& path)
{
    if (callHook())
        callHook()(call, path);
}

void step(const char* call, const QByteArray& path)
{
    if (callHook())
        callHook()(call, QFile::decodeName(path));
}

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

FileIdentity identityOf(const struct stat& st)
{
    return {quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool identity(const QByteArray& path, FileIdentity* id)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    *id = identityOf(st);
    return true;
}

bool hasIdentity(const QByteArray& path, const FileIdentity& expected)
{
    FileIdentity id;
    return identity(path, &id) && id == expected;
}

bool absent(const QByteArray& path)
{
    struct stat st = {};
    return ::lstat(path.constData(), &st) != 0 && errno == ENOENT;
}

// Renames from onto to only where nothing stands under to; false (nothing renamed, errno EEXIST) when something does.
bool renameOntoNothing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace: looked at just before.
    if (!absent(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

// Renames from onto to where what stands there is what is expected: nothing, or the file *expected (when given).
// False with errno EEXIST when anything else stands there (nothing renamed, nothing touched), else with the
// system's reason.
bool renameOntoExpected(const QString& from, const QString& to, const FileIdentity* expected)
{
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    if (expected && hasIdentity(target, *expected)) {
        step("rename", to);
        return ::rename(source.constData(), target.constData()) == 0;
    }
    if (!absent(target)) {
        errno = EEXIST;
        return false;
    }
    step("rename", to);
    return renameOntoNothing(source, target);
}

// The failure of a file whose temporary's name could not be recorded (or of a commit that could not be): nothing
// was made or renamed.
QString unrecordedSentence(const QString& target, const QString& why)
{
    // A process with no descriptor left could not open the record (the reason, systemReason's, says so): the cause
    // is named as for any other file, not the record.
    if (why.contains(tooManyFilesSentence()))
        return QStringLiteral("无法保存文件“%1”：").arg(QDir::toNativeSeparators(target)) + tooManyFilesSentence();
    return QStringLiteral("无法保存文件“%1”：未能写入程序的操作记录，原来的文件没有改动。")
               .arg(QDir::toNativeSeparators(target)) +
           (why.isEmpty() ? QString() : QLatin1Char('\n') + why);
}

// Asks the watch to record a temporary's name; false (with *error) when it could not.
bool noteUnwatched(const TemporaryWatch::NotedCall& noted, const QString& temporary, QString* error)
{
    if (!noted)
        return true;
    std::shared_ptr<const TemporaryWatch::Calls> saved = std::exchange(currentWatch, nullptr);
    const bool recorded = noted(temporary, error);
    currentWatch = std::move(saved);
    return recorded;
}

// Six letters and digits, as mkstemp() puts in place of "XXXXXX".
QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

} // namespace

QString temporaryStem(const QString& targetName)
{
    // ".<stem>.XXXXXX.old" (the name a replaced file is kept under) within the system's limit of a name's bytes.
    QString stem = targetName;
    while (!stem.isEmpty() && native(stem).size() + 12 > NAME_MAX)
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem;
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

bool identityOf(const QString& path, FileIdentity* id)
{
    return identity(native(path), id);
}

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
            // A cause without words of the program's own: its code follows (the system's text for it is English
            // in many a locale), for whoever looks into it.
            return (reading ? QStringLiteral("系统无法完成读取。") : QStringLiteral("系统无法完成写入。")) +
                   QStringLiteral("（系统错误代码 %1）").arg(err);
        }
    }
    return sentence;
}

TemporaryWatch::TemporaryWatch(NotedCall noted, Call gone, PlacingCall placing, std::function<void()> ended,
                               std::function<bool(const QStringList&, QString*)> notedAll)
    : m_previous(std::exchange(
          currentWatch, std::make_shared<const Calls>(Calls{std::move(noted), std::move(gone), std::move(placing),
                                                            std::move(ended), std::move(notedAll)})))
{
}

void setCallHook(std::function<void(const char* call, const QString& path)> hook)
{
    callHook() = std::move(hook);
}

bool removeFile(const QString& path)
{
    step("remove", path);
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
}

TemporaryWatch::~TemporaryWatch()
{
    const std::shared_ptr<const Calls> mine = std::exchange(currentWatch, nullptr);
    if (mine && mine->ended)
        mine->ended(); // with no watch: its own files are not reported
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

bool AtomicFile::failUnrecorded(const QString& why)
{
    m_failed = true;
    m_error = unrecordedSentence(m_target, why);
    discard();
    return false;
}

bool AtomicFile::open()
{
    const QString chosen = std::exchange(m_chosen, QString());
    const std::optional<QString> unrecorded = std::exchange(m_unrecorded, std::nullopt);
    discard();
    m_failed = false;
    m_error.clear();
    if (m_target.isEmpty())
        return fail(QStringLiteral("没有文件名。"), 0);
    const QFileInfo info(m_target);
    if (info.isDir())
        return fail(QStringLiteral("同名的文件夹已经存在。"), 0);
    if (unrecorded)
        return failUnrecorded(*unrecorded);
    // What stands under the target now is what the commit may replace; anything else found there then is left.
    m_stoodThere = identity(native(m_target), &m_stood);
    // The temporary's name is chosen first and given to the watch, which records it, before the file is made, so
    // that no moment exists at which it stands unrecorded.
    const QString prefix = info.absoluteDir().filePath(QStringLiteral(".%1.").arg(temporaryStem(info.fileName())));
    for (int attempt = 0;; ++attempt) {
        const bool noted = attempt == 0 && !chosen.isEmpty();
        const QString temp = noted ? chosen : prefix + randomSuffix();
        const QByteArray name = native(temp);
        struct stat st = {};
        if (!noted && ::lstat(name.constData(), &st) == 0 && attempt < 100)
            continue; // taken: never a name under which something stands
        const auto watch = currentWatch;
        if (QString why; watch && !noted && !noteUnwatched(watch->noted, temp, &why))
            return failUnrecorded(why);
        step("create", name);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int err = errno;
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            m_watch = watch;
            break;
        }
        if (watch)
            callUnwatched(watch->gone, temp);
        if (err != EEXIST || attempt >= 100)
            return fail(QString(), err);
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
        step("write", m_temp);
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
    if (!renameOntoExpected(m_temp, m_target, m_stoodThere ? &m_stood : nullptr)) {
        const int err = errno;
        if (err != EEXIST)
            return fail(QString(), err);
        // Another file came under the name while this one was written: it stays, and ours is left beside it (no
        // longer a temporary of the run's, for nothing to remove it).
        const QString ours = m_temp;
        tempGone();
        m_failed = true;
        m_error = QStringLiteral("无法保存文件“%1”：写入期间该文件已被换成或改成了别的内容，程序没有覆盖它；"
                                 "程序写的文件保存在“%2”，请查看后自行处理。")
                      .arg(QDir::toNativeSeparators(m_target), QDir::toNativeSeparators(ours));
        return false;
    }
    tempGone();
    if (m_syncFolder)
        syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

bool AtomicFile::commitNew()
{
    if (!syncAndClose())
        return false;
    // A hard link puts the file under its name only where no file stands; then the temporary name goes.
    step("link", m_target);
    if (::link(native(m_temp).constData(), native(m_target).constData()) != 0) {
        const int err = errno;
        return fail(err == EEXIST ? QStringLiteral("同名的文件已经存在。") : QString(), err == EEXIST ? 0 : err);
    }
    step("remove", m_temp);
    ::unlink(native(m_temp).constData());
    tempGone();
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void AtomicFile::discard()
{
    if (const QString chosen = std::exchange(m_chosen, QString()); !chosen.isEmpty() && currentWatch)
        callUnwatched(currentWatch->gone, chosen);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        step("remove", m_temp);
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

void AtomicFile::tempPlaced()
{
    m_temp.clear();
    m_watch = nullptr;
}

void noteTogether(const QList<AtomicFile*>& files)
{
    QStringList names;
    for (AtomicFile* f : files) {
        f->discard();
        const QFileInfo info(f->m_target);
        if (f->m_target.isEmpty() || info.isDir())
            continue; // open() refuses it
        const QString prefix = info.absoluteDir().filePath(QStringLiteral(".%1.").arg(temporaryStem(info.fileName())));
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString temp = prefix + randomSuffix();
            struct stat st = {};
            if (::lstat(native(temp).constData(), &st) != 0 && !names.contains(temp)) {
                f->m_chosen = temp;
                names.append(temp);
                break;
            }
        }
    }
    const auto watch = currentWatch;
    if (!watch || names.isEmpty())
        return;
    if (watch->notedAll) {
        std::shared_ptr<const TemporaryWatch::Calls> saved = std::exchange(currentWatch, nullptr);
        QString why;
        const bool recorded = watch->notedAll(names, &why);
        currentWatch = std::move(saved);
        if (!recorded) {
            // None of them is made: each open() fails with the reason.
            for (AtomicFile* f : files)
                if (!f->m_chosen.isEmpty()) {
                    f->m_chosen.clear();
                    f->m_unrecorded = why;
                }
        }
        return;
    }
    for (AtomicFile* f : files) {
        QString why;
        if (!f->m_chosen.isEmpty() && !noteUnwatched(watch->noted, f->m_chosen, &why)) {
            f->m_chosen.clear();
            f->m_unrecorded = why;
        }
    }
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

    // Until every file is in place, each file replaced so far stays reachable under a second name beside it: a hard
    // link, or (on a file system without them) the old file itself moved aside.
    QList<Placement> placements;
    for (AtomicFile* f : files) {
        Placement p;
        p.target = QFileInfo(f->m_target).absoluteFilePath();
        p.temporary = QFileInfo(f->m_temp).absoluteFilePath();
        identity(native(p.temporary), &p.placed);
        struct stat st = {};
        // (A folder under the name is left alone: the rename below fails on it.)
        if (::lstat(native(p.target).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            p.replaces = true;
            p.replaced = identityOf(st);
        }
        placements.append(p);
    }
    // The watch records the commit before anything is renamed: from here on, a commit cut off is finished later.
    const auto watch = files.isEmpty() ? nullptr : files.first()->m_watch;
    const auto report = [&](PlacementStage stage, QString* why = nullptr) {
        bool recorded = true;
        if (watch && watch->placing) {
            std::shared_ptr<const TemporaryWatch::Calls> saved = std::exchange(currentWatch, nullptr);
            recorded = watch->placing(placements, stage, why);
            currentWatch = std::move(saved);
        }
        return recorded;
    };
    // No rename before the record of the commit is on the disk: a commit killed unrecorded could not be made whole.
    if (QString why; !report(PlacementStage::Forward, &why)) {
        AtomicFile* first = files.first();
        first->m_failed = true;
        first->m_error = unrecordedSentence(first->m_target, why);
        report(PlacementStage::Done);
        return failed(first);
    }

    // Puts back what the files placed so far replaced, and fails `f` for the system error err.
    const auto undo = [&](AtomicFile* f, int err) {
        report(PlacementStage::Undo);
        const QStringList unrestored = undoPlacements(placements);
        for (AtomicFile* other : files) {
            if (other->m_temp.isEmpty() || QFileInfo::exists(other->m_temp))
                continue;
            if (watch && watch->placing)
                other->tempPlaced();
            else
                other->tempGone();
        }
        report(PlacementStage::Done);
        f->fail(QString(), err);
        if (!unrestored.isEmpty())
            f->m_error += QStringLiteral("原来的文件保存在“%1”。").arg(QDir::toNativeSeparators(unrestored.first()));
        return failed(f);
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        AtomicFile* f = files[i];
        const Placement& p = placements[i];
        const QByteArray target = native(p.target);
        if (p.replaces) {
            const QByteArray kept = native(p.kept());
            step("link", kept);
            int err = ::link(target.constData(), kept.constData()) == 0 ? 0 : errno;
            if (err == EPERM || err == EOPNOTSUPP || err == EMLINK) {
                step("rename", target);
                err = ::rename(target.constData(), kept.constData()) == 0 ? 0 : errno;
            }
            if (err != 0)
                return undo(f, err);
        }
        step("rename", target);
        if (::rename(native(p.temporary).constData(), target.constData()) != 0)
            return undo(f, errno);
        if (watch && watch->placing)
            f->tempPlaced();
        else
            f->tempGone();
    }
    QStringList folders;
    for (const Placement& p : std::as_const(placements)) {
        if (p.replaces) {
            step("remove", p.kept());
            ::unlink(native(p.kept()).constData());
        }
        const QString folder = QFileInfo(p.target).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    report(PlacementStage::Done);
    return true;
}

QList<Blocked> finishPlacements(const QList<Placement>& files)
{
    QList<Blocked> blocked;
    QStringList folders;
    bool allPlaced = true;
    for (const Placement& p : files) {
        const QByteArray temporary = native(p.temporary);
        const QByteArray target = native(p.target);
        if (hasIdentity(temporary, p.placed)) {
            const bool placed = renameOntoExpected(p.temporary, p.target, p.replaces ? &p.replaced : nullptr);
            if (!placed && !absent(target) && hasIdentity(temporary, p.placed))
                blocked.append({p.target, p.temporary});
            allPlaced = allPlaced && placed;
        } else {
            // Put in place before the cut (the user may have written into it since: it is theirs then), or gone
            // from there since: then the older file kept beside it stays, and is named.
            FileIdentity now;
            const bool placed = identity(target, &now) && now.inode == p.placed.inode;
            if (!placed && p.replaces && hasIdentity(native(p.kept()), p.replaced))
                blocked.append({p.target, p.kept()});
            allPlaced = allPlaced && placed;
        }
        const QString folder = QFileInfo(p.target).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    // Only once every new file is in place (and that is on the disk) do the replaced ones go; while one is not, the
    // older files stay reachable beside their targets.
    if (!allPlaced)
        return blocked;
    for (const Placement& p : files) {
        const QByteArray kept = native(p.kept());
        if (p.replaces && hasIdentity(kept, p.replaced)) {
            step("remove", kept);
            ::unlink(kept.constData());
        }
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    return blocked;
}

QStringList undoPlacements(const QList<Placement>& files, QList<Blocked>* blocked)
{
    QStringList unrestored;
    QStringList folders;
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        const Placement& p = files[i];
        const QByteArray target = native(p.target);
        const QByteArray kept = native(p.kept());
        if (p.replaces && !absent(kept) && !hasIdentity(kept, p.replaced)) {
            // The older file was written into since (through its target's name): it is the user's now, both names.
            if (blocked && !absent(target))
                blocked->append({p.target, p.kept()});
        } else if (p.replaces && hasIdentity(kept, p.replaced)) {
            if (hasIdentity(target, p.replaced)) {
                // Still the old file under its name (a link to it kept): only the second name goes.
                step("remove", kept);
                ::unlink(kept.constData());
            } else if (hasIdentity(target, p.placed)) {
                step("rename", target);
                if (::rename(kept.constData(), target.constData()) != 0)
                    unrestored.append(p.kept());
            } else if (absent(target)) {
                step("rename", target);
                if (!renameOntoNothing(kept, target) && hasIdentity(kept, p.replaced)) {
                    if (absent(target))
                        unrestored.append(p.kept());
                    else if (blocked)
                        blocked->append({p.target, p.kept()});
                }
            } else if (blocked) {
                blocked->append({p.target, p.kept()});
            }
        } else if (!p.replaces && hasIdentity(target, p.placed)) {
            step("remove", target);
            ::unlink(target.constData());
        }
        const QByteArray temporary = native(p.temporary);
        if (hasIdentity(temporary, p.placed)) {
            step("remove", temporary);
            ::unlink(temporary.constData());
        }
        const QString folder = QFileInfo(p.target).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    return unrestored;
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
    AtomicFile out(target);
    return copyFileAtomically(source, out, error);
}

bool copyFileAtomically(const QString& source, AtomicFile& out, QString* error)
{
    if (sameFile(source, out.targetPath()))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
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
