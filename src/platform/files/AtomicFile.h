#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace files {

// While one lives, every AtomicFile that its thread opens reports its temporary's name: to `noted` as soon as the
// temporary exists (before anything is written into it), to `gone` once it was renamed into place or removed. For
// a caller that records the temporaries of a writer taking only the target's name (a dBASE table, a workbook), so
// that a killed run's temporaries can be found later. The innermost watch reports; the calls themselves run with
// no watch (their own files are not reported).
class TemporaryWatch
{
public:
    using Call = std::function<void(const QString& temporary)>;
    struct Calls
    {
        Call noted;
        Call gone;
    };

    TemporaryWatch(Call noted, Call gone);
    ~TemporaryWatch();
    TemporaryWatch(const TemporaryWatch&) = delete;
    TemporaryWatch& operator=(const TemporaryWatch&) = delete;

private:
    std::shared_ptr<const Calls> m_previous;
};

// Writes a file so that it is either wholly replaced or left exactly as it was.
//
// The bytes go to a temporary file in the target's folder; every write, the flush to disk and the close are
// checked, and only then is the temporary renamed over the target (and the folder synced). Any failure removes
// the temporary, keeps the old file byte for byte, and leaves a Chinese sentence with the system's reason in
// errorString(). Destroying an uncommitted AtomicFile discards it.
//
// Two ways to fill it:
//   AtomicFile f(path); f.open(); f.write(bytes); ...; f.commit();
//   AtomicFile f(path); f.open(); library_write_to(f.tempPath()); f.commit();   // for writers that take a name
// In the second way commit() reopens the temporary to sync it; the library must have closed it.
class AtomicFile
{
public:
    explicit AtomicFile(QString targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    bool write(const QByteArray& bytes);
    bool write(const char* data, qint64 size);
    // Writes over bytes already written, at offset from the start (a count in a header that is known only at the
    // end); the next write() still goes to the end.
    bool writeAt(qint64 offset, const char* data, qint64 size);
    bool commit();
    void discard();

    // Before open(): the permission bits of the new file (as chmod takes them, e.g. 0400), in place of those of
    // the file it replaces or the usual ones for the umask. The temporary file has them from its creation on.
    void setMode(int mode) { m_mode = mode; }
    // Like commit(), but never replaces anything: fails (the file left alone, the temporary removed) when a file
    // of that name exists by then. For files that are written once.
    bool commitNew();

    QString targetPath() const { return m_target; }
    QString tempPath() const { return m_temp; }
    QString errorString() const { return m_error; }

private:
    friend bool commitTogether(const QList<AtomicFile*>& files, QString* error);
    bool fail(const QString& what, int err);
    bool writeAll(const char* data, qint64 size, qint64 offset);
    bool syncAndClose();
    void tempGone(); // the temporary was renamed or removed: its name goes, and the watch hears of it

    QString m_target;
    QString m_temp;
    std::shared_ptr<const TemporaryWatch::Calls> m_watch; // the watch of the thread that opened it
    int m_fd = -1;
    int m_mode = -1;
    bool m_failed = false;
    QString m_error;
};

// Commits files that belong together (a dBASE table and its memo file) as one change: every one is synced first,
// then they are renamed into place in the order given. When a rename fails, the ones before it are undone (the
// files they replaced put back, a name that was new removed), so the targets are either all replaced or all as
// they were, byte for byte. On failure every temporary is gone and *error (when given) says why.
bool commitTogether(const QList<AtomicFile*>& files, QString* error = nullptr);

// Whole-file helpers over AtomicFile; on failure they return false and set *error (when given).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool copyFileAtomically(const QString& source, const QString& target, QString* error = nullptr);
// Puts a finished file (written and synced, e.g. through AtomicFile) under the target's name in one step,
// replacing what stands there, and syncs the folder. Both must lie on one file system (the same folder is
// safest). A replaced file's permissions stay those of the target. On failure nothing has changed.
bool moveIntoPlace(const QString& source, const QString& target, QString* error = nullptr);

// True when both names lead to the same file (symbolic links and ".." resolved, device and inode compared).
// A target that does not exist yet is never the same file as anything.
bool sameFile(const QString& a, const QString& b);

// A sentence for a system error number, Chinese for the common cases, followed by the system's own text. The
// failure is told as one of a write or of a read, as it was met; a shortage of descriptors is named as such.
enum class Access { Write, Read };
QString systemReason(int err, Access access = Access::Write);

} // namespace files
