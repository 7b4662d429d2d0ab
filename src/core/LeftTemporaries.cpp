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
           name.size() == target.size() + 8 && name.mid(1, target.size()) == target &&
           name.at(target.size() + 1) == QLatin1Char('.');
}

QString number(quint64 n)
{
    return QString::number(n);
}

quint64 toNumber(const QJsonValue& v)
{
    return v.toString().toULongLong();
}

QJsonObject toJson(const files::Placement& p)
{
    const QFileInfo target(p.target);
    return {{QStringLiteral("folder"), canonicalFolder(target.absolutePath())},
            {QStringLiteral("target"), target.fileName()},
            {QStringLiteral("temporary"), QFileInfo(p.temporary).fileName()},
            {QStringLiteral("replaces"), p.replaces},
            {QStringLiteral("device"), number(p.device)},
            {QStringLiteral("inode"), number(p.inode)},
            {QStringLiteral("keptDevice"), number(p.keptDevice)},
            {QStringLiteral("keptInode"), number(p.keptInode)}};
}

// A placement as the record names it, or false when the entry is not of the program's form.
bool fromJson(const QJsonObject& o, files::Placement* p)
{
    const QString folder = o.value(QStringLiteral("folder")).toString();
    const QString target = o.value(QStringLiteral("target")).toString();
    const QString temporary = o.value(QStringLiteral("temporary")).toString();
    if (!trustedFolder(folder) || !temporaryOf(temporary, target))
        return false;
    p->target = QDir(folder).filePath(target);
    p->temporary = QDir(folder).filePath(temporary);
    p->replaces = o.value(QStringLiteral("replaces")).toBool();
    p->device = toNumber(o.value(QStringLiteral("device")));
    p->inode = toNumber(o.value(QStringLiteral("inode")));
    p->keptDevice = toNumber(o.value(QStringLiteral("keptDevice")));
    p->keptInode = toNumber(o.value(QStringLiteral("keptInode")));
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
        commits.append(QJsonObject{{QStringLiteral("stage"), stageName(c.stage)}, {QStringLiteral("files"), placed}});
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

// The record as the program wrote it; entries not of its form are left out. A record that is too large, not a
// plain file or not readable is set aside, and reads as empty.
Record load(const QString& path)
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
    const QJsonObject root = doc.object();
    for (const QJsonValue& v : root.value(QStringLiteral("temporaries")).toArray()) {
        const QJsonObject o = v.toObject();
        Temporary t{o.value(QStringLiteral("folder")).toString(), o.value(QStringLiteral("name")).toString(),
                    o.value(QStringLiteral("database")).toBool()};
        if (trustedFolder(t.folder) && temporaryForm(t.name))
            record.temporaries.append(t);
    }
    for (const QJsonValue& v : root.value(QStringLiteral("commits")).toArray()) {
        const QJsonObject o = v.toObject();
        Commit c;
        c.stage = o.value(QStringLiteral("stage")).toString() == QLatin1String("undo") ? files::PlacementStage::Undo
                                                                                       : files::PlacementStage::Forward;
        bool valid = true;
        for (const QJsonValue& placed : o.value(QStringLiteral("files")).toArray()) {
            files::Placement p;
            valid = valid && fromJson(placed.toObject(), &p);
            c.files.append(p);
        }
        if (valid && !c.files.isEmpty())
            record.commits.append(c);
    }
    return record;
}

bool save(const QString& path, const Record& record)
{
    if (record.isEmpty())
        return files::removeFile(path);
    return files::writeFileAtomically(path, encode(record));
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
        struct stat st = {};
        if (present(p.temporary, &st) && quint64(st.st_ino) == p.inode && quint64(st.st_dev) == p.device)
            left.append(QDir::toNativeSeparators(p.temporary));
        if (p.replaces && present(p.kept(), &st) && quint64(st.st_ino) == p.keptInode &&
            quint64(st.st_dev) == p.keptDevice)
            left.append(QDir::toNativeSeparators(p.kept()));
    }
    return left;
}

bool sameCommit(const Commit& c, const QList<files::Placement>& placed)
{
    if (c.files.size() != placed.size())
        return false;
    for (qsizetype i = 0; i < placed.size(); ++i)
        if (c.files[i].device != placed[i].device || c.files[i].inode != placed[i].inode)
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

QStringList removeLeft(const QString& programFolder)
{
    QStringList left;
    if (programFolder.isEmpty())
        return left;
    removeOwnTemporaries(programFolder, &left);
    const QString path = recordPath(programFolder);
    const Record record = load(path);
    if (record.isEmpty()) {
        files::removeFile(path); // an empty record, or entries none of which was the program's
        return left;
    }
    Record kept;
    // A commit cut off first: its temporaries are its new files, which finishing it puts in place.
    for (const Commit& c : record.commits) {
        if (c.stage == files::PlacementStage::Undo)
            left += files::undoPlacements(c.files);
        else
            files::finishPlacements(c.files);
        const QStringList still = commitLeft(c);
        if (!still.isEmpty()) {
            left += still;
            kept.commits.append(c);
        }
    }
    for (const Temporary& t : record.temporaries)
        if (!removeTemporary(t, &left))
            kept.temporaries.append(t);
    left.removeDuplicates();
    save(path, kept);
    return left;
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
        bool database = false;
        QList<Temporary> gone;
        // Loads the record, drops the names gone meanwhile, lets change() alter it, and writes it.
        void update(const std::function<void(Record&)>& change)
        {
            Record record = load(path);
            for (const Temporary& t : std::as_const(gone))
                record.temporaries.removeIf([&](const Temporary& r) { return sameEntry(r, t); });
            gone.clear();
            if (change)
                change(record);
            // A record that cannot be written does not stop the run: it goes ahead unrecorded.
            save(path, record);
        }
    };
    const auto state = std::make_shared<State>(State{recordPath(programFolder), kind == Kind::Database, {}});
    auto noted = [state, afterNoted = std::move(afterNoted)](const QString& temporary) {
        const Temporary t = entry(temporary, state->database);
        if (!t.folder.isEmpty())
            state->update([&](Record& record) { record.temporaries.append(t); });
        if (afterNoted)
            afterNoted(temporary);
    };
    auto gone = [state](const QString& temporary) { state->gone.append(entry(temporary, state->database)); };
    auto placing = [state](const QList<files::Placement>& placed, files::PlacementStage stage) {
        state->update([&](Record& record) {
            record.commits.removeIf([&](const Commit& c) { return sameCommit(c, placed); });
            if (stage == files::PlacementStage::Done)
                return;
            // The commit names the temporaries from now on; their own entries go in the same write.
            for (const files::Placement& p : placed) {
                const Temporary t = entry(p.temporary, state->database);
                record.temporaries.removeIf([&](const Temporary& r) { return sameEntry(r, t); });
            }
            record.commits.append({stage, placed});
        });
    };
    auto ended = [state] {
        if (!state->gone.isEmpty())
            state->update({});
    };
    return files::TemporaryWatch(std::move(noted), std::move(gone), std::move(placing), std::move(ended));
}

} // namespace LeftTemporaries
