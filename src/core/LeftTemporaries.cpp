#include "core/LeftTemporaries.h"

#include "core/ProgramFolder.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace LeftTemporaries {

namespace {

const QString RecordName = QStringLiteral(".未完成的导出文件");
// A record is a few names; one far larger was not written by the program.
constexpr qint64 MaxRecordSize = 1 << 20;

// The owner files of the runs that record temporaries, in the data folder: ".未完成的导出文件.运行中.XXXXXX".
const QString OwnerPrefix = RecordName + QStringLiteral(".运行中.");

struct Temporary
{
    QString folder; // canonical: absolute, reached through no link
    QString name;   // a file name of the temporaries' form
    bool database = false;
    QString owner; // the owner file of the run that made it; empty in a record of an older version
};

struct Commit
{
    files::PlacementStage stage = files::PlacementStage::Forward;
    QList<files::Placement> files;
    bool named = false; // a target of it holds a file it did not expect, named in the start's box
    bool away = false;  // its folder is not there now (not written)
    QString owner;      // as a temporary's
};

struct Record
{
    QList<Temporary> temporaries;
    QList<Commit> commits;
    bool isEmpty() const { return temporaries.isEmpty() && commits.isEmpty(); }
};

QString recordPath(const QString& programFolder)
{
    return QDir(ProgramFolder::dataFolder(programFolder)).filePath(RecordName);
}

// Holds the record's lock (on the data folder itself) while the record is read, changed and written, so that runs
// over one program folder never write over each other's entries. A thread that holds it already (the record's own
// write heard by a watch of the thread's) goes on under that.
class RecordLock
{
public:
    explicit RecordLock(const QString& dataFolder)
        : m_fd(s_held++ > 0 ? -1
                            : ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~RecordLock()
    {
        --s_held;
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    static thread_local int s_held;
    int m_fd;
};

thread_local int RecordLock::s_held = 0;

// The folder as the record names it: absolute, with no link on the way; empty when it does not exist.
QString canonicalFolder(const QString& folder)
{
    return QFileInfo(folder).canonicalFilePath();
}

// Whether a folder read from the record is one of the form the program records: absolute, clean and reached
// through no symbolic link (its canonical name is itself).
bool trustedFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QDir::cleanPath(folder) == folder &&
           canonicalFolder(folder) == folder;
}

// A folder of the program's form that is not there now (a removable disk not plugged in): what the record names in
// it stays in the record, to be finished when it is back.
bool folderAway(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || QDir::cleanPath(folder) != folder)
        return false;
    struct stat st = {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) != 0 && errno == ENOENT;
}

bool ownerForm(const QString& name)
{
    static const QRegularExpression form(QLatin1Char('^') + QRegularExpression::escape(OwnerPrefix) +
                                         QStringLiteral("[A-Za-z0-9]{6}$"));
    return form.match(name).hasMatch();
}

// The lock by which a run that records temporaries is known to be alive: an empty file of its own in the data
// folder, locked (an open-file-description lock) for as long as anything of the run may still report a temporary.
// The system drops the lock when the run's process ends, also when it is killed. The file is no file of the engine's:
// looking at it never touches the engine's locks. Entries name it by its absolute name, so that a record copied with
// its program folder still names the run that lives.
class Owner
{
public:
    // Makes and locks a new owner file; null (with the system's reason in *error) when it cannot be made.
    static std::unique_ptr<Owner> take(const QString& dataFolder, QString* error)
    {
        const QString folder = canonicalFolder(dataFolder);
        int err = ENOENT;
        for (int attempt = 0; !folder.isEmpty() && attempt < 100; ++attempt) {
            QByteArray path = QFile::encodeName(QDir(folder).filePath(OwnerPrefix + QStringLiteral("XXXXXX")));
            const int fd = ::mkostemp(path.data(), O_CLOEXEC);
            if (fd < 0) {
                err = errno;
                break;
            }
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const bool locked = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
            err = errno;
            // A clean-up that found the new file before it was locked may have taken it away meanwhile: the lock
            // counts only on the file that still stands under the name.
            struct stat mine = {}, named = {};
            if (locked && ::fstat(fd, &mine) == 0 && ::lstat(path.constData(), &named) == 0 &&
                mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
                return std::unique_ptr<Owner>(new Owner(fd, path));
            ::close(fd);
            if (locked || err == EAGAIN || err == EACCES)
                continue;
            // A file system that keeps no such locks: the run goes on with no owner, as a run of an older version
            // did, and its entries are taken for left ones.
            ::unlink(path.constData());
            return std::unique_ptr<Owner>(new Owner(-1, {}));
        }
        if (error)
            *error = files::systemReason(err);
        return nullptr;
    }
    ~Owner()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    // The owner file's absolute name; empty for a run that could hold no lock.
    QString name() const { return m_fd < 0 ? QString() : QFile::decodeName(m_path); }

private:
    Owner(int fd, QByteArray path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd;
    QByteArray m_path;
};

// An owner file as the record or the data folder names it, opened (flags beside O_NOFOLLOW, O_NONBLOCK and
// O_CLOEXEC): only a plain file of the owner files' form in a folder of the program's form; -1 for anything else.
int openOwner(const QString& owner, int flags)
{
    const QFileInfo info(owner);
    if (!ownerForm(info.fileName()) || !trustedFolder(info.path()))
        return -1;
    const QByteArray path = QFile::encodeName(owner);
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the run whose owner file an entry names is alive: its lock is held. An entry without an owner (a record
// of an older version), or whose owner file is gone, not of the program's form or not locked, was left by a run
// that has ended.
bool ownerAlive(const QString& owner)
{
    const int fd = openOwner(owner, O_RDONLY);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const bool alive = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return alive;
}

// Removes the owner files of runs that have ended (killed before they removed their own), each under a lock of
// the caller's own, so that no run can take it for its own meanwhile.
void removeEndedOwners(const QString& dataFolder)
{
    const QDir folder(canonicalFolder(dataFolder));
    const QStringList names =
        folder.entryList({OwnerPrefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        const int fd = openOwner(path, O_RDWR);
        if (fd < 0)
            continue;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
    }
}

// ".<target>.XXXXXX", the names AtomicFile gives its temporaries: a file name, no folder.
bool temporaryForm(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^\\.[^/\\x{0}]+\\.[A-Za-z0-9]{6}$"));
    return form.match(name).hasMatch();
}

bool temporaryOf(const QString& name, const QString& target)
{
    return !target.isEmpty() && target != QLatin1String(".") && target != QLatin1String("..") &&
           !target.contains(QLatin1Char('/')) && !target.contains(QChar(0)) && temporaryForm(name) &&
           name == QStringLiteral(".%1.").arg(files::temporaryStem(target)) + name.right(6);
}

QString number(qint64 n)
{
    return QString::number(n);
}

qint64 toNumber(const QJsonValue& v)
{
    return v.toString().toLongLong();
}

QJsonObject toJson(const files::Placement& p)
{
    const QFileInfo target(p.target);
    // A folder that is away keeps the name it was recorded under.
    const QString folder = canonicalFolder(target.absolutePath());
    return {{QStringLiteral("folder"), folder.isEmpty() ? target.absolutePath() : folder},
            {QStringLiteral("target"), target.fileName()},
            {QStringLiteral("temporary"), QFileInfo(p.temporary).fileName()},
            {QStringLiteral("replaces"), p.replaces},
            {QStringLiteral("inode"), number(qint64(p.placed.inode))},
            {QStringLiteral("size"), number(p.placed.size)},
            {QStringLiteral("modified"), number(p.placed.modified)},
            {QStringLiteral("keptInode"), number(qint64(p.replaced.inode))},
            {QStringLiteral("keptSize"), number(p.replaced.size)},
            {QStringLiteral("keptModified"), number(p.replaced.modified)}};
}

// A placement as the record names it, or false when the entry is not of the program's form. *away is set when its
// folder is not there now.
bool fromJson(const QJsonObject& o, files::Placement* p, bool* away)
{
    const QString folder = o.value(QStringLiteral("folder")).toString();
    const QString target = o.value(QStringLiteral("target")).toString();
    const QString temporary = o.value(QStringLiteral("temporary")).toString();
    if (!temporaryOf(temporary, target))
        return false;
    if (folderAway(folder))
        *away = true;
    else if (!trustedFolder(folder))
        return false;
    p->target = QDir(folder).filePath(target);
    p->temporary = QDir(folder).filePath(temporary);
    p->replaces = o.value(QStringLiteral("replaces")).toBool();
    p->placed = {quint64(toNumber(o.value(QStringLiteral("inode")))), toNumber(o.value(QStringLiteral("size"))),
                 toNumber(o.value(QStringLiteral("modified")))};
    p->replaced = {quint64(toNumber(o.value(QStringLiteral("keptInode")))),
                   toNumber(o.value(QStringLiteral("keptSize"))), toNumber(o.value(QStringLiteral("keptModified")))};
    return true;
}

QString stageName(files::PlacementStage stage)
{
    return stage == files::PlacementStage::Undo ? QStringLiteral("undo") : QStringLiteral("forward");
}

QByteArray encode(const Record& record)
{
    QJsonArray temporaries;
    for (const Temporary& t : record.temporaries)
        temporaries.append(QJsonObject{{QStringLiteral("folder"), t.folder},
                                       {QStringLiteral("name"), t.name},
                                       {QStringLiteral("database"), t.database},
                                       {QStringLiteral("owner"), t.owner}});
    QJsonArray commits;
    for (const Commit& c : record.commits) {
        QJsonArray placed;
        for (const files::Placement& p : c.files)
            placed.append(toJson(p));
        commits.append(QJsonObject{{QStringLiteral("stage"), stageName(c.stage)},
                                   {QStringLiteral("files"), placed},
                                   {QStringLiteral("named"), c.named},
                                   {QStringLiteral("owner"), c.owner}});
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("temporaries"), temporaries}, {QStringLiteral("commits"), commits}})
        .toJson(QJsonDocument::Indented);
}

// Renames an unusable record beside itself, where it no longer stands in the way (and may be looked at).
void setAside(const QString& path)
{
    const QString aside = path + QStringLiteral(".无法读取");
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        files::removeFile(path);
}

// The database and the engine's files beside it, which no entry of the record may name: the program never writes
// a temporary of its own there, so a record that does was not written by it.
struct Guarded
{
    QString database; // absolute, as the program resolves it
    bool names(const QString& path) const
    {
        if (database.isEmpty())
            return false;
        const QFileInfo info(path);
        const QString folder = canonicalFolder(info.absolutePath());
        const QFileInfo db(database);
        if (!folder.isEmpty() && folder == canonicalFolder(db.absolutePath())) {
            for (const QString& suffix :
                 {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
                if (info.fileName().compare(db.fileName() + suffix, Qt::CaseInsensitive) == 0)
                    return true;
        }
        return files::sameFile(path, database);
    }
};

Guarded guarded(const QString& programFolder)
{
    return {programFolder.isEmpty() ? QString() : ProgramFolder::databasePath(programFolder)};
}

// The record as the program wrote it; entries not of its form are left out. A record that is too large, not a
// plain file or not readable, or that names the database, is set aside, and reads as empty.
Record load(const QString& path, const Guarded& database)
{
    Record record;
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return record;
    if (!S_ISREG(st.st_mode) || st.st_size > MaxRecordSize) {
        setAside(path);
        return record;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setAside(path);
        return record;
    }
    const QByteArray bytes = f.read(MaxRecordSize + 1);
    f.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (bytes.size() > MaxRecordSize || error.error != QJsonParseError::NoError || !doc.isObject()) {
        setAside(path);
        return record;
    }
    bool forged = false;
    const QJsonObject root = doc.object();
    for (const QJsonValue& v : root.value(QStringLiteral("temporaries")).toArray()) {
        const QJsonObject o = v.toObject();
        Temporary t{o.value(QStringLiteral("folder")).toString(), o.value(QStringLiteral("name")).toString(),
                    o.value(QStringLiteral("database")).toBool(), o.value(QStringLiteral("owner")).toString()};
        if ((trustedFolder(t.folder) || folderAway(t.folder)) && temporaryForm(t.name)) {
            record.temporaries.append(t);
            forged = forged || database.names(QDir(t.folder).filePath(t.name));
        }
    }
    for (const QJsonValue& v : root.value(QStringLiteral("commits")).toArray()) {
        const QJsonObject o = v.toObject();
        Commit c;
        c.stage = o.value(QStringLiteral("stage")).toString() == QLatin1String("undo") ? files::PlacementStage::Undo
                                                                                       : files::PlacementStage::Forward;
        c.named = o.value(QStringLiteral("named")).toBool();
        c.owner = o.value(QStringLiteral("owner")).toString();
        bool valid = true;
        bool away = false;
        for (const QJsonValue& placed : o.value(QStringLiteral("files")).toArray()) {
            files::Placement p;
            valid = valid && fromJson(placed.toObject(), &p, &away);
            c.files.append(p);
        }
        c.away = away;
        if (valid && !c.files.isEmpty()) {
            record.commits.append(c);
            for (const files::Placement& p : std::as_const(c.files))
                forged = forged || database.names(p.target) || database.names(p.temporary) || database.names(p.kept());
        }
    }
    if (forged) {
        setAside(path);
        return {};
    }
    return record;
}

bool save(const QString& path, const Record& record, QString* error = nullptr)
{
    // The record's own temporary is no run's: no watch of the thread hears of it.
    const files::TemporaryWatch unwatched({}, {});
    if (record.isEmpty())
        return files::removeFile(path);
    return files::writeFileAtomically(path, encode(record), error);
}

// The temporary as the record names it.
Temporary entry(const QString& temporary, bool database, const QString& owner = QString())
{
    const QFileInfo info(temporary);
    return {canonicalFolder(info.absolutePath()), info.fileName(), database, owner};
}

bool sameEntry(const Temporary& a, const Temporary& b)
{
    return a.folder == b.folder && a.name == b.name;
}

bool present(const QString& path, struct stat* st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// Removes one recorded temporary (with the engine's files beside a database's, while the temporary stands); false
// when something of it stays, whose names go to *left.
bool removeTemporary(const Temporary& t, QStringList* left)
{
    const QString path = QDir(t.folder).filePath(t.name);
    struct stat st = {};
    if (!present(path, &st))
        return true;
    // Only a plain file (or a link, removed itself) is the program's: a folder under the name is someone else's.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return true;
    bool all = true;
    if (t.database && S_ISREG(st.st_mode)) {
        for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            struct stat beside = {};
            const QString file = path + suffix;
            if (present(file, &beside) && S_ISREG(beside.st_mode) && !files::removeFile(file)) {
                all = false;
                left->append(QDir::toNativeSeparators(file));
            }
        }
    }
    // The temporary goes last: while it stands, the engine's files beside it are still known as its own.
    if (all && !files::removeFile(path)) {
        all = false;
        left->append(QDir::toNativeSeparators(path));
    }
    return all;
}

// The files of a cut-off commit that are still there after it was finished or undone.
QStringList commitLeft(const Commit& c)
{
    QStringList left;
    for (const files::Placement& p : c.files) {
        files::FileIdentity now;
        if (files::identityOf(p.temporary, &now) && now == p.placed)
            left.append(QDir::toNativeSeparators(p.temporary));
        if (p.replaces && files::identityOf(p.kept(), &now) && now == p.replaced)
            left.append(QDir::toNativeSeparators(p.kept()));
    }
    return left;
}

bool sameCommit(const Commit& c, const QList<files::Placement>& placed)
{
    if (c.files.size() != placed.size())
        return false;
    for (qsizetype i = 0; i < placed.size(); ++i)
        if (!(c.files[i].placed == placed[i].placed) || c.files[i].target != placed[i].target)
            return false;
    return true;
}

// The temporaries of the record itself ("..未完成的导出文件.XXXXXX" in the data folder), which it cannot name.
void removeOwnTemporaries(const QString& programFolder, QStringList* left)
{
    const QDir data(ProgramFolder::dataFolder(programFolder));
    const QString prefix = QLatin1Char('.') + RecordName + QLatin1Char('.');
    const QStringList names = data.entryList({prefix + QStringLiteral("??????")},
                                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (temporaryOf(name, RecordName) && !files::removeFile(data.filePath(name)))
            left->append(QDir::toNativeSeparators(data.filePath(name)));
}

} // namespace

Left removeLeft(const QString& programFolder, bool toBeNamed)
{
    Left left;
    if (programFolder.isEmpty())
        return left;
    const QString dataFolder = ProgramFolder::dataFolder(programFolder);
    const RecordLock locked(dataFolder);
    removeOwnTemporaries(programFolder, &left.notRemoved);
    const QString path = recordPath(programFolder);
    const Record record = load(path, guarded(programFolder));
    if (record.isEmpty()) {
        files::removeFile(path); // an empty record, or entries none of which was the program's
        removeEndedOwners(dataFolder);
        return left;
    }
    Record kept;
    // A commit cut off first: its temporaries are its new files, which finishing it puts in place.
    for (Commit c : record.commits) {
        if (ownerAlive(c.owner)) {
            // Not cut off: another run (over this program folder, or a copy of it) is committing it now.
            kept.commits.append(c);
            continue;
        }
        if (c.away) {
            // Finished once its folder is back; until then the files there may be part old, part new.
            left.away += QDir::toNativeSeparators(QFileInfo(c.files.first().target).absolutePath());
            kept.commits.append(c);
            continue;
        }
        QList<files::Blocked> blocked;
        if (c.stage == files::PlacementStage::Undo)
            left.notRemoved += files::undoPlacements(c.files, &blocked);
        else
            blocked = files::finishPlacements(c.files);
        for (const files::Blocked& b : std::as_const(blocked))
            left.notReplaced.append(QStringLiteral("%1（程序的文件在“%2”）")
                                        .arg(QDir::toNativeSeparators(b.target), QDir::toNativeSeparators(b.ours)));
        if (!blocked.isEmpty()) {
            // Kept until the user has been told, then left to them.
            c.named = c.named || toBeNamed;
            kept.commits.append(c);
            continue;
        }
        const QStringList still = commitLeft(c);
        if (!still.isEmpty()) {
            left.notRemoved += still;
            kept.commits.append(c);
        }
    }
    for (const Temporary& t : record.temporaries) {
        // A temporary of a run that is alive is still being written (the engine's files with it): it stays, and
        // goes at a later start once that run has ended, if it has not removed it itself.
        if (folderAway(t.folder) || ownerAlive(t.owner))
            kept.temporaries.append(t);
        else if (!removeTemporary(t, &left.notRemoved))
            kept.temporaries.append(t);
    }
    left.notRemoved.removeDuplicates();
    left.away.removeDuplicates();
    save(path, kept);
    removeEndedOwners(dataFolder);
    return left;
}

void forgetNamed(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return;
    const RecordLock locked(ProgramFolder::dataFolder(programFolder));
    const QString path = recordPath(programFolder);
    Record record = load(path, guarded(programFolder));
    const qsizetype before = record.commits.size();
    record.commits.removeIf([](const Commit& c) { return c.named; });
    if (record.commits.size() != before)
        save(path, record);
}

files::TemporaryWatch recordTemporaries(const QString& programFolder, Kind kind,
                                        std::function<void(const QString& temporary)> afterNoted)
{
    removeLeft(programFolder);
    if (programFolder.isEmpty())
        return files::TemporaryWatch({}, {});
    // The names of temporaries that are gone leave the record with its next write, or as the run ends: one write
    // for each temporary, where a run makes many (the export's side files). Until then the record may name a
    // temporary that no longer stands, which is passed over.
    struct State
    {
        QString path;
        QString dataFolder;
        Guarded database;
        bool isDatabase = false;
        QList<Temporary> gone;
        // Taken before the run's first entry is written, held until nothing of the run can report a temporary.
        std::unique_ptr<Owner> owner;
        // The owner file's name, taken first when needed; false (with the reason in *error) when it cannot be.
        bool ownerName(QString* name, QString* error)
        {
            if (!owner)
                owner = Owner::take(dataFolder, error);
            if (owner)
                *name = owner->name();
            return owner != nullptr;
        }
        // Loads the record, drops the names gone meanwhile, lets change() alter it, and writes it; false (with the
        // reason in *error, when given) when it could not be written.
        bool update(const std::function<void(Record&)>& change, QString* error = nullptr)
        {
            const RecordLock locked(dataFolder);
            Record record = load(path, database);
            for (const Temporary& t : std::as_const(gone))
                record.temporaries.removeIf([&](const Temporary& r) { return sameEntry(r, t); });
            gone.clear();
            if (change)
                change(record);
            return save(path, record, error);
        }
        // Records temporaries under the run's owner: false (with the reason) when that could not be done, and the
        // run makes none of them.
        bool note(const QStringList& temporaries, QString* error)
        {
            QString mine;
            if (!ownerName(&mine, error))
                return false;
            return update(
                [&](Record& record) {
                    for (const QString& temporary : temporaries)
                        if (const Temporary t = entry(temporary, isDatabase, mine); !t.folder.isEmpty())
                            record.temporaries.append(t);
                },
                error);
        }
    };
    const QString dataFolder = ProgramFolder::dataFolder(programFolder);
    const auto state = std::make_shared<State>(
        State{recordPath(programFolder), dataFolder, guarded(programFolder), kind == Kind::Database, {}, {}});
    auto noted = [state, afterNoted](const QString& temporary, QString* error) {
        if (!state->note({temporary}, error))
            return false;
        if (afterNoted)
            afterNoted(temporary);
        return true;
    };
    auto notedAll = [state, afterNoted](const QStringList& temporaries, QString* error) {
        if (!state->note(temporaries, error))
            return false;
        if (afterNoted)
            for (const QString& temporary : temporaries)
                afterNoted(temporary);
        return true;
    };
    auto gone = [state](const QString& temporary) { state->gone.append(entry(temporary, state->isDatabase)); };
    auto placing = [state](const QList<files::Placement>& placed, files::PlacementStage stage, QString* error) {
        QString mine;
        if (stage != files::PlacementStage::Done && !state->ownerName(&mine, error))
            return false;
        return state->update(
            [&](Record& record) {
                record.commits.removeIf([&](const Commit& c) { return sameCommit(c, placed); });
                if (stage == files::PlacementStage::Done)
                    return;
                // The commit names the temporaries from now on; their own entries go in the same write.
                for (const files::Placement& p : placed) {
                    const Temporary t = entry(p.temporary, state->isDatabase);
                    record.temporaries.removeIf([&](const Temporary& r) { return sameEntry(r, t); });
                }
                record.commits.append({stage, placed, false, false, mine});
            },
            error);
    };
    auto ended = [state] {
        if (!state->gone.isEmpty())
            state->update({});
    };
    return files::TemporaryWatch(std::move(noted), std::move(gone), std::move(placing), std::move(ended),
                                 std::move(notedAll));
}

} // namespace LeftTemporaries
