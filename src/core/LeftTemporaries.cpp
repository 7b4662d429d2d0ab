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
#include <sys/stat.h>
#include <utility>

namespace LeftTemporaries {

namespace {

const QString RecordName = QStringLiteral(".未完成的导出文件");
// A record is a few names; one far larger was not written by the program.
constexpr qint64 MaxRecordSize = 1 << 20;

struct Temporary
{
    QString folder; // canonical: absolute, reached through no link
    QString name;   // a file name of the temporaries' form
    bool database = false;
};

struct Commit
{
    files::PlacementStage stage = files::PlacementStage::Forward;
    QList<files::Placement> files;
    bool named = false; // a target of it holds a file it did not expect, named in the start's box
    bool away = false;  // its folder is not there now (not written)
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
                                       {QStringLiteral("database"), t.database}});
    QJsonArray commits;
    for (const Commit& c : record.commits) {
        QJsonArray placed;
        for (const files::Placement& p : c.files)
            placed.append(toJson(p));
        commits.append(QJsonObject{{QStringLiteral("stage"), stageName(c.stage)},
                                   {QStringLiteral("files"), placed},
                                   {QStringLiteral("named"), c.named}});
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
                    o.value(QStringLiteral("database")).toBool()};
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
    if (record.isEmpty())
        return files::removeFile(path);
    return files::writeFileAtomically(path, encode(record), error);
}

// The temporary as the record names it.
Temporary entry(const QString& temporary, bool database)
{
    const QFileInfo info(temporary);
    return {canonicalFolder(info.absolutePath()), info.fileName(), database};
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
    removeOwnTemporaries(programFolder, &left.notRemoved);
    const QString path = recordPath(programFolder);
    const Record record = load(path, guarded(programFolder));
    if (record.isEmpty()) {
        files::removeFile(path); // an empty record, or entries none of which was the program's
        return left;
    }
    Record kept;
    // A commit cut off first: its temporaries are its new files, which finishing it puts in place.
    for (Commit c : record.commits) {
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
        if (folderAway(t.folder))
            kept.temporaries.append(t);
        else if (!removeTemporary(t, &left.notRemoved))
            kept.temporaries.append(t);
    }
    left.notRemoved.removeDuplicates();
    left.away.removeDuplicates();
    save(path, kept);
    return left;
}

void forgetNamed(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return;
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
        Guarded database;
        bool isDatabase = false;
        QList<Temporary> gone;
        // Loads the record, drops the names gone meanwhile, lets change() alter it, and writes it; false (with the
        // reason in *error, when given) when it could not be written.
        bool update(const std::function<void(Record&)>& change, QString* error = nullptr)
        {
            Record record = load(path, database);
            for (const Temporary& t : std::as_const(gone))
                record.temporaries.removeIf([&](const Temporary& r) { return sameEntry(r, t); });
            gone.clear();
            if (change)
                change(record);
            return save(path, record, error);
        }
    };
    const auto state =
        std::make_shared<State>(State{recordPath(programFolder), guarded(programFolder), kind == Kind::Database, {}});
    auto noted = [state, afterNoted](const QString& temporary) {
        const Temporary t = entry(temporary, state->isDatabase);
        // A record that cannot be written here does not stop the run: the temporary goes unrecorded.
        if (!t.folder.isEmpty())
            state->update([&](Record& record) { record.temporaries.append(t); });
        if (afterNoted)
            afterNoted(temporary);
    };
    auto notedAll = [state, afterNoted](const QStringList& temporaries) {
        state->update([&](Record& record) {
            for (const QString& temporary : temporaries)
                if (const Temporary t = entry(temporary, state->isDatabase); !t.folder.isEmpty())
                    record.temporaries.append(t);
        });
        if (afterNoted)
            for (const QString& temporary : temporaries)
                afterNoted(temporary);
    };
    auto gone = [state](const QString& temporary) { state->gone.append(entry(temporary, state->isDatabase)); };
    auto placing = [state](const QList<files::Placement>& placed, files::PlacementStage stage, QString* error) {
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
                record.commits.append({stage, placed});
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
