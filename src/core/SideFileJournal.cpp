#include "core/SideFileJournal.h"

#include "core/SideFiles.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <cerrno>
#include <cstdio>

namespace SideFileJournal {

namespace {

const QString Renumber = QStringLiteral("改号");
const QString Delete = QStringLiteral("删除");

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

QStringList carryOut(db::Database& db, const QString& programFolder, qint64 id)
{
    const QString table = db::quoteName(db::Schema::SideFileJournalTable);
    QString operation, oldNumber, newNumber;
    int files = 0;
    {
        db::Statement q(
            db,
            QStringLiteral("SELECT \"操作\", \"原编号\", \"新编号\", \"原有文件\" FROM %1 WHERE \"序号\" = ?")
                .arg(table),
            {id});
        if (!q.next())
            return {};
        operation = q.text(0);
        oldNumber = q.text(1);
        newNumber = q.text(2);
        files = int(q.integer(3));
    }

    QStringList left;
    // A project that took the old number since has its own files under it.
    if (!projectExists(db, oldNumber)) {
        for (const auto kind : Kinds) {
            const auto oldPath = SideFiles::path(programFolder, oldNumber, kind);
            if (operation == Renumber) {
                const auto newPath = SideFiles::path(programFolder, newNumber, kind);
                if (!newPath)
                    continue;
                if (files & bit(kind)) {
                    // The project's own file: renamed over whatever stood under the new number. Gone from the old
                    // name means renamed already.
                    if (oldPath && present(*oldPath) &&
                        std::rename(QFile::encodeName(*oldPath).constData(), QFile::encodeName(*newPath).constData()) !=
                            0)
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
    }
    faultPoint("files done");
    if (left.isEmpty()) {
        try {
            db.execute(QStringLiteral("DELETE FROM %1 WHERE \"序号\" = ?").arg(table), {id});
        } catch (const db::DbError&) {
            // The files are done; an entry that stays finds nothing left to do at the next start.
        }
    }
    return left;
}

QStringList replay(db::Database& db, const QString& programFolder)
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
    for (const qint64 id : std::as_const(ids))
        left += carryOut(db, programFolder, id);
    return left;
}

} // namespace SideFileJournal
