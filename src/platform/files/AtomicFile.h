#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace files {

// What tells one file from another under a name over time: its inode, size and time of last change. The device
// number is left out: a removable disk mounted again may come back under another one, its files the same.
struct FileIdentity
{
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && size == other.size && modified == other.modified;
    }
};

// The identity of what stands under the name (a link itself, not followed); false when nothing does.
bool identityOf(const QString& path, FileIdentity* identity);

// One file of a commitTogether, as a record of the commit names it: its temporary is renamed over its target, and
// the file the target replaces stays reachable under kept() until every file of the commit is in place. Both the
// new file and the replaced one are named by their identity too, so that what finishes or undoes a commit later
// acts only on these very files, and renames onto a target only what the commit expects to stand there.
struct Placement
{
    QString target;        // absolute
    QString temporary;     // absolute, in the target's folder
    bool replaces = false; // a file stood under the target's name
    FileIdentity placed;   // the new file (the temporary)
    FileIdentity replaced; // the replaced file, when replaces
    QString kept() const { return temporary + QStringLiteral(".old"); }
};

// A target of a cut-off commit under which stands a file the commit did not expect (the user's, saved, moved or
// written there since): it is left as it is, and the program's file meant for it (or the older file it was to get
// back) stays beside it under `ours`.
struct Blocked
{
    QString target;
    QString ours;
};

// Where a commit of files that belong together stands.
enum class PlacementStage {
    Forward, // about to put the files in place: a commit cut off from here on is finished (finishPlacements)
    Undo,    // a rename failed: the files replaced so far are being put back (undoPlacements)
    Done     // every file in place, or every one as it was: nothing is left to finish
};

// While one lives, every AtomicFile that its thread opens reports its temporary's name: to `noted` once the name
// is chosen and before any file exists under it, to `gone` once it was renamed into place, removed or left to the
// user (or could not be made). A `noted` that returns false (its record could not be written, *error says why) stops
// the file before it is made: open() fails, nothing is left. A commitTogether reports to `placing` (when given) before
// its first rename, before it undoes what it did and when it is over, in place of `gone` for the files it commits: a
// `placing` that returns false before the first rename (its record could not be written, *error says why) stops the
// commit with nothing renamed; `ended` (when given) as the watch ends. For a caller that records the temporaries of a
// writer taking only the target's name (a dBASE table, a workbook), so that a killed run's temporaries can be found
// later and a killed commit finished. The innermost watch reports; the calls themselves run with no watch (their own
// files are not reported).
class TemporaryWatch
{
public:
    using Call = std::function<void(const QString& temporary)>;
    using NotedCall = std::function<bool(const QString& temporary, QString* error)>;
    using PlacingCall = std::function<bool(const QList<Placement>& files, PlacementStage stage, QString* error)>;
    struct Calls
    {
        NotedCall noted;
        Call gone;
        PlacingCall placing;
        std::function<void()> ended;
        // for noteTogether(); else noted, one by one
        std::function<bool(const QStringList& temporaries, QString* error)> notedAll;
    };

    TemporaryWatch(NotedCall noted, Call gone, PlacingCall placing = {}, std::function<void()> ended = {},
                   std::function<bool(const QStringList& temporaries, QString* error)> notedAll = {});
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
// The rename puts the file only where the target is absent or still the file that stood there when open() was
// called: a file saved, moved or written there meanwhile (the user's) is left as it is, and the program's file stays
// beside it under its temporary name, which errorString() names with the target.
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
    // Before commit(): leaves the folder's sync after the rename to the caller (syncFolder(), once for many files).
    void leaveFolderSync() { m_syncFolder = false; }
    // Like commit(), but never replaces anything: fails (the file left alone, the temporary removed) when a file
    // of that name exists by then. For files that are written once.
    bool commitNew();

    QString targetPath() const { return m_target; }
    QString tempPath() const { return m_temp; }
    QString errorString() const { return m_error; }

private:
    friend bool commitTogether(const QList<AtomicFile*>& files, QString* error);
    friend void noteTogether(const QList<AtomicFile*>& files);
    bool fail(const QString& what, int err);
    bool failUnrecorded(const QString& why);
    bool writeAll(const char* data, qint64 size, qint64 offset);
    bool syncAndClose();
    void tempGone();   // the temporary was renamed or removed: its name goes, and the watch hears of it
    void tempPlaced(); // renamed into place by a commit its watch heard of: its name goes quietly

    QString m_target;
    QString m_temp;
    QString m_chosen;                    // a temporary's name noted by noteTogether(), for open() to make
    std::optional<QString> m_unrecorded; // why noteTogether() could not record the name: open() fails
    bool m_stoodThere = false;           // a file stood under the target's name when open() was called
    FileIdentity m_stood;                // that file
    std::shared_ptr<const TemporaryWatch::Calls> m_watch; // the watch of the thread that opened it
    int m_fd = -1;
    int m_mode = -1;
    bool m_syncFolder = true;
    bool m_failed = false;
    QString m_error;
};

// Chooses the temporaries' names of files about to be opened and tells the watch of them all in one call, before
// any of them exists (for many small files, whose record would otherwise be written once for each). open() then
// makes each under its chosen name (or, when something stands there by then, under another, noted on its own).
// When the watch could not record them, each open() fails as a refused `noted` makes it fail.
void noteTogether(const QList<AtomicFile*>& files);

// Commits files that belong together (a dBASE table and its memo file) as one change: every one is synced first,
// then they are renamed into place in the order given. When a rename fails, the ones before it are undone (the
// files they replaced put back, a name that was new removed), so the targets are either all replaced or all as
// they were, byte for byte. On failure every temporary is gone and *error (when given) says why. Under a watch with
// a `placing` call the commit is reported before its first rename, so that a process killed inside it can be made
// whole afterwards by finishPlacements() or undoPlacements().
bool commitTogether(const QList<AtomicFile*>& files, QString* error = nullptr);

// What a commit cut off at the stage Forward left, finished: each temporary that is still there is renamed over its
// target where the target is absent or still the file it replaces, then (once every new file is in place) the
// replaced files kept beside them go. Acts only on files whose identity is the one recorded; a target that holds
// anything else is left as it is and returned, with the program's files kept.
QList<Blocked> finishPlacements(const QList<Placement>& files);
// What a commit cut off at the stage Undo left, undone: each replaced file is put back under its target's name where
// the target is absent or still the commit's new file, a target that was new is removed again, the temporaries go.
// Acts only on files whose identity is the one recorded; a target that holds anything else is left as it is and
// goes to *blocked (when given), with the kept file beside it. Returns the kept files that could not be put back.
QStringList undoPlacements(const QList<Placement>& files, QList<Blocked>* blocked = nullptr);

// The part of a target's name that its temporaries' names (".<stem>.XXXXXX") carry: the whole name, or as much of
// its beginning as keeps them (and the name a replaced file is kept under) within the file system's limit.
QString temporaryStem(const QString& targetName);

// Syncs a folder's entries (the renames into it) to the disk; false when that failed.
bool syncFolder(const QString& folder);

// Removes a file of the program's own (a temporary) by its name; a symbolic link is removed, not followed.
bool removeFile(const QString& path);

// For tests: called before each call of this module that changes a file or a folder (creating, writing, renaming,
// linking, removing), with the call's name ("create", "write", "link", "rename", "remove") and the file it changes,
// so that a test can end the process at every one of them in turn.
void setCallHook(std::function<void(const char* call, const QString& path)> hook);

// Whole-file helpers over AtomicFile; on failure they return false and set *error (when given).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool copyFileAtomically(const QString& source, const QString& target, QString* error = nullptr);
// The same into an AtomicFile not yet opened (its name perhaps noted by noteTogether()).
bool copyFileAtomically(const QString& source, AtomicFile& out, QString* error = nullptr);
// Puts a finished file (written and synced, e.g. through AtomicFile) under the target's name in one step,
// replacing what stands there, and syncs the folder. Both must lie on one file system (the same folder is
// safest). A replaced file's permissions stay those of the target. On failure nothing has changed.
bool moveIntoPlace(const QString& source, const QString& target, QString* error = nullptr);

// True when both names lead to the same file (symbolic links and ".." resolved, device and inode compared).
// A target that does not exist yet is never the same file as anything.
bool sameFile(const QString& a, const QString& b);

// A sentence for a system error number: the program's own words for the common causes (a shortage of descriptors, a
// full disk, a missing permission, ...), and for any other the system's own text after a general sentence. The
// failure is told as one of a write or of a read, as it was met.
enum class Access { Write, Read };
QString systemReason(int err, Access access = Access::Write);

} // namespace files
