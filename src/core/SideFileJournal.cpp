#include "core/SideFileJournal.h"

#include "core/ProgramFolder.h"
#include "core/SideFiles.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/files/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace SideFileJournal {

namespace {

const QString Renumber = QStringLiteral("改号");
const QString Delete = QStringLiteral("删除");
const QString Import = QStringLiteral("导入");

std::function<void(const char*)>& hook()
{
    static std::function<void(const char*)> h;
    return h;
}

constexpr SideFiles::Kind Kinds[] = {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment};

int bit(SideFiles::Kind kind)
{
    return kind == SideFiles::Kind::DetailContent ? 1 : 2;
}

// An import entry keeps the kinds moved in its low bits and the kinds asked about above them.
constexpr int AskedShift = 2;

// Whether something stands under the name (a dangling link included).
bool present(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool projectExists(db::Database& db, const QString& number)
{
    return db.exists(QStringLiteral("SELECT 1 FROM \"申报书\" WHERE \"项目编号\" = ?"), {number});
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What told one file under a name from another put there since, in the entries of earlier versions: its device,
// inode, size and modification time, hashed to a short text of 16 hex digits. Empty when nothing stands under the
// name. A copy of the program folder (a backup put back, the folder moved to another disk) has other inodes.
QString statIdentity(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const QByteArray key = QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' +
                           QByteArray::number(qint64(st.st_size)) + ' ' +
                           QByteArray::number(qint64(st.st_mtim.tv_sec)) + ' ' +
                           QByteArray::number(qint64(st.st_mtim.tv_nsec));
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

// What tells the bytes under a name from others: their count and their SHA-1, "<size>:<hex>", which a copy of the
// file keeps wherever it is put. Empty when no file can be read under the name.
QString contentIdentity(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        return {};
    return QString::number(f.size()) + QLatin1Char(':') + QString::fromLatin1(hash.result().toHex());
}

// Whether the identity recorded for a file is that of what stands under the name now.
bool sameIdentity(const QString& recorded, const QString& path)
{
    if (recorded.isEmpty())
        return false;
    return recorded.contains(QLatin1Char(':')) ? contentIdentity(path) == recorded : statIdentity(path) == recorded;
}

// The record of imported projects whose side files were moved in since the last complete checkpoint, one number
// a line. The program is its only writer; the lock orders the import's appends and the checkpoint thread's
// emptying, and the count of appends tells the emptying whether the record grew after its checkpoint began.
QString recordPath(const QString& programFolder)
{
    return QDir(ProgramFolder::workFolder(programFolder)).filePath(QStringLiteral(".附属文件放入记录"));
}

std::mutex recordLock;
quint64 recordAppends = 0;

QStringList readRecord(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void setFaultHook(std::function<void(const char*)> h)
{
    hook() = std::move(h);
}

void faultPoint(const char* point)
{
    if (hook())
        hook()(point);
}

qint64 recordRenumbering(db::Database& db, const QString& programFolder, const QString& oldNumber,
                         const QString& newNumber)
{
    int files = 0;
    for (const auto kind : Kinds) {
        const auto path = SideFiles::path(programFolder, oldNumber, kind);
        if (path && present(*path))
            files |= bit(kind);
    }
    db.execute(QStringLiteral("INSERT INTO %1 (\"操作\", \"原编号\", \"新编号\", \"原有文件\") VALUES (?, ?, ?, ?)")
                   .arg(db::quoteName(db::Schema::SideFileJournalTable)),
               {Renumber, oldNumber, newNumber, files});
    return db.lastInsertId();
}

qint64 recordDeletion(db::Database& db, const QString& number)
{
    db.execute(QStringLiteral("INSERT INTO %1 (\"操作\", \"原编号\", \"新编号\", \"原有文件\") VALUES (?, ?, NULL, 0)")
                   .arg(db::quoteName(db::Schema::SideFileJournalTable)),
               {Delete, number});
    return db.lastInsertId();
}

int fileBit(SideFiles::Kind kind)
{
    return bit(kind);
}

std::optional<QString> stagedPath(const QString& programFolder, const QString& number, SideFiles::Kind kind)
{
    const auto place = SideFiles::path(programFolder, number, kind);
    if (!place)
        return std::nullopt;
    const QFileInfo info(*place);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".import"));
}

bool stageCopy(const QString& source, const QString& programFolder, const QString& number, SideFiles::Kind kind,
               QString* error)
{
    const auto staged = stagedPath(programFolder, number, kind);
    const auto place = SideFiles::path(programFolder, number, kind);
    if (!staged || !place) {
        if (error)
            *error = QStringLiteral("项目编号“%1”不能用作文件名：%2").arg(number, SideFiles::refusal(number));
        return false;
    }
    QDir().mkpath(QFileInfo(*place).absolutePath());
    QString why;
    if (files::copyFileAtomically(source, *staged, &why))
        return true;
    if (error)
        *error = why.replace(native(*staged), native(*place));
    return false;
}

qint64 recordImport(db::Database& db, const QString& programFolder, const QString& number, int moved, int asked)
{
    // 新编号, of no use to an import entry otherwise, keeps what stood in the place of each moved kind (in the
    // order of Kinds, comma-separated, empty where nothing stood); Null when nothing stood in any.
    QStringList standing;
    for (const auto kind : Kinds) {
        const auto place = SideFiles::path(programFolder, number, kind);
        QString identity = (moved & bit(kind)) && place ? contentIdentity(*place) : QString();
        // A staged file of the same bytes changes nothing when it is moved: nothing is lost without it.
        const auto staged = stagedPath(programFolder, number, kind);
        if (!identity.isEmpty() && staged && QFileInfo(*staged).size() == QFileInfo(*place).size() &&
            contentIdentity(*staged) == identity)
            identity.clear();
        standing.append(identity);
    }
    const bool none = std::all_of(standing.cbegin(), standing.cend(), [](const QString& s) { return s.isEmpty(); });
    db.execute(QStringLiteral("INSERT INTO %1 (\"操作\", \"原编号\", \"新编号\", \"原有文件\") VALUES (?, ?, ?, ?)")
                   .arg(db::quoteName(db::Schema::SideFileJournalTable)),
               {Import, number, none ? QVariant() : QVariant(standing.join(QLatin1Char(','))),
                (moved & 3) | ((asked & 3) << AskedShift)});
    return db.lastInsertId();
}

bool notePlacing(db::Database& db, const QString& programFolder, const QList<qint64>& ids, QString* error)
{
    QByteArray added;
    for (const qint64 id : ids) {
        db::Statement q(db,
                        QStringLiteral("SELECT \"原编号\" FROM %1 WHERE \"序号\" = ? AND \"操作\" = ?")
                            .arg(db::quoteName(db::Schema::SideFileJournalTable)),
                        {id, Import});
        if (q.next())
            added += q.text(0).toUtf8() + '\n';
    }
    if (added.isEmpty())
        return true;
    const std::lock_guard<std::mutex> hold(recordLock);
    const QString path = recordPath(programFolder);
    QByteArray bytes;
    if (QFile f(path); f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    ++recordAppends;
    return files::writeFileAtomically(path, bytes + added, error);
}

std::function<void()> forgetPlacingOnCheckpoint(const QString& programFolder)
{
    const std::lock_guard<std::mutex> hold(recordLock);
    return [path = recordPath(programFolder), mark = recordAppends] {
        const std::lock_guard<std::mutex> hold(recordLock);
        if (recordAppends == mark)
            QFile::remove(path);
    };
}

QStringList stranded(db::Database& db, const QString& programFolder)
{
    QStringList numbers;
    QStringList recorded;
    {
        const std::lock_guard<std::mutex> hold(recordLock);
        recorded = readRecord(recordPath(programFolder));
    }
    recorded.removeDuplicates();
    const bool journal = db.hasTable(db::Schema::SideFileJournalTable);
    for (const QString& number : std::as_const(recorded)) {
        if (projectExists(db, number))
            continue;
        if (journal && db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE \"原编号\" = ? OR \"新编号\" = ?")
                                     .arg(db::quoteName(db::Schema::SideFileJournalTable)),
                                 {number, number}))
            continue;
        for (const auto kind : Kinds) {
            const auto place = SideFiles::path(programFolder, number, kind);
            if (place && present(*place)) {
                numbers.append(number);
                break;
            }
        }
    }
    return numbers;
}

namespace {

struct Entry
{
    QString operation, oldNumber, newNumber;
    int files = 0;
};

std::optional<Entry> readEntry(db::Database& db, qint64 id)
{
    db::Statement q(db,
                    QStringLiteral("SELECT \"操作\", \"原编号\", \"新编号\", \"原有文件\" FROM %1 WHERE \"序号\" = ?")
                        .arg(db::quoteName(db::Schema::SideFileJournalTable)),
                    {id});
    if (!q.next())
        return std::nullopt;
    return Entry{q.text(0), q.text(1), q.text(2), int(q.integer(3))};
}

// Whether the file that stood in the place of a moved kind when the entry was written stands there still: then the
// staged file was never moved over it.
bool replacedStands(const Entry& e, int kindIndex, const QString& place)
{
    return sameIdentity(e.newNumber.section(QLatin1Char(','), kindIndex, kindIndex), place);
}

// The staged files of an import: moved into place when the entry says so and the project still exists, removed
// otherwise. Gone from the staged name means moved already, unless its place is empty too or still holds the file
// the move was to replace: then it is lost.
QStringList carryOutImport(db::Database& db, const QString& programFolder, const Entry& e, QStringList* lost)
{
    QStringList left;
    const bool project = projectExists(db, e.oldNumber);
    int kindIndex = -1;
    for (const auto kind : Kinds) {
        ++kindIndex;
        const auto staged = stagedPath(programFolder, e.oldNumber, kind);
        const auto place = SideFiles::path(programFolder, e.oldNumber, kind);
        if (staged && place && present(*staged)) {
            if (project && (e.files & bit(kind))) {
                if (!files::moveIntoPlace(*staged, *place))
                    left.append(native(*staged));
            } else if (!QFile::remove(*staged)) {
                left.append(native(*staged));
            }
        } else if (lost && project && place && (e.files & bit(kind)) &&
                   (!present(*place) || replacedStands(e, kindIndex, *place))) {
            lost->append(native(*place));
        }
        faultPoint("file done");
    }
    return left;
}

QStringList carryOutFiles(db::Database& db, const QString& programFolder, const Entry& e, QStringList* lost)
{
    if (e.operation == Import)
        return carryOutImport(db, programFolder, e, lost);
    QStringList left;
    // A project that took the old number since has its own files under it.
    if (projectExists(db, e.oldNumber))
        return left;
    for (const auto kind : Kinds) {
        const auto oldPath = SideFiles::path(programFolder, e.oldNumber, kind);
        if (e.operation == Renumber) {
            const auto newPath = SideFiles::path(programFolder, e.newNumber, kind);
            if (!newPath)
                continue;
            if (e.files & bit(kind)) {
                // The project's own file: renamed over whatever stood under the new number. Gone from the old
                // name means renamed already.
                if (oldPath && present(*oldPath) &&
                    std::rename(QFile::encodeName(*oldPath).constData(), QFile::encodeName(*newPath).constData()) != 0)
                    left.append(native(*oldPath));
            } else if (present(*newPath) && !QFile::remove(*newPath)) {
                // The project had no such file: one under the new number belongs to nobody.
                left.append(native(*newPath));
            }
        } else if (oldPath && present(*oldPath) && !QFile::remove(*oldPath)) {
            left.append(native(*oldPath));
        }
        faultPoint("file done");
    }
    return left;
}

} // namespace

QStringList carryOut(db::Database& db, const QString& programFolder, qint64 id)
{
    return carryOut(db, programFolder, QList<qint64>{id});
}

QStringList carryOut(db::Database& db, const QString& programFolder, const QList<qint64>& ids, QStringList* lost)
{
    QStringList left;
    QList<qint64> done;
    for (const qint64 id : ids) {
        const auto entry = readEntry(db, id);
        if (!entry)
            continue;
        const QStringList l = carryOutFiles(db, programFolder, *entry, lost);
        faultPoint("files done");
        if (l.isEmpty())
            done.append(id);
        left += l;
    }
    if (done.isEmpty())
        return left;
    try {
        db::Transaction t(db);
        for (const qint64 id : std::as_const(done))
            db.execute(QStringLiteral("DELETE FROM %1 WHERE \"序号\" = ?")
                           .arg(db::quoteName(db::Schema::SideFileJournalTable)),
                       {id});
        t.commit();
    } catch (const db::DbError&) {
        // The files are done; an entry that stays finds nothing left to do at the next start.
    }
    return left;
}

QStringList replay(db::Database& db, const QString& programFolder, QStringList* lost)
{
    QStringList left;
    const QString table = db::quoteName(db::Schema::SideFileJournalTable);
    if (!db.hasTable(db::Schema::SideFileJournalTable))
        return left;
    QList<qint64> ids;
    {
        db::Statement q(db, QStringLiteral("SELECT \"序号\" FROM %1 ORDER BY \"序号\"").arg(table));
        while (q.next())
            ids.append(q.integer(0));
    }
    // The imports' moves are recorded outside the database before they are made, as after an import's commit.
    notePlacing(db, programFolder, ids);
    for (const qint64 id : std::as_const(ids))
        left += carryOut(db, programFolder, QList<qint64>{id}, lost);
    return left;
}

QStringList removeStrays(db::Database& db, const QString& programFolder)
{
    QStringList left;
    const QDir work(ProgramFolder::workFolder(programFolder));
    if (!work.exists())
        return left;
    // The staged files of entries still waiting (a move that failed is tried again at the next start).
    QSet<QString> claimed;
    if (db.hasTable(db::Schema::SideFileJournalTable)) {
        db::Statement q(db,
                        QStringLiteral("SELECT \"原编号\" FROM %1 WHERE \"操作\" = ?")
                            .arg(db::quoteName(db::Schema::SideFileJournalTable)),
                        {Import});
        while (q.next())
            for (const auto kind : Kinds)
                if (const auto staged = stagedPath(programFolder, q.text(0), kind))
                    claimed.insert(QFileInfo(*staged).fileName());
    }
    // ".<side file>.import" (staged), ".<side file>.XXXXXX" (a side file's temporary) and
    // "..<side file>.import.XXXXXX" (a staged file's temporary); the program is the only writer in its folder,
    // and nothing writes there while it starts.
    static const QRegularExpression stray(
        QStringLiteral("^\\.(\\.)?.+_(详细科学技术内容|附件内容)\\.wrd(\\.import)?(\\.[A-Za-z0-9]{6})?$"));
    const QFileInfoList hidden = work.entryInfoList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : hidden) {
        const QRegularExpressionMatch m = stray.match(f.fileName());
        if (!m.hasMatch() || claimed.contains(f.fileName()))
            continue;
        const bool staged = m.capturedLength(3) > 0, temporary = m.capturedLength(4) > 0;
        if (m.capturedLength(1) > 0 ? !(staged && temporary) : !(staged || temporary))
            continue;
        if (!QFile::remove(f.filePath()))
            left.append(native(f.filePath()));
    }
    return left;
}

} // namespace SideFileJournal
