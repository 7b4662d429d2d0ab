#include "exchange/OutportStore.h"

#include "core/LeftTemporaries.h"
#include "core/MyGlobal.h"
#include "core/SideFiles.h"
#include "db/Database.h"
#include "db/FaultPoint.h"
#include "exchange/ExchangeFile.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>
#include <vector>

namespace OutportStore {

namespace {

const QString Schema = QStringLiteral("exch");

void dropOld(db::Database& system, const QString& table)
{
    const QString type = system
                             .scalar(QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name=? "
                                                    "AND type IN ('table','view')")
                                         .arg(Schema),
                                     {table})
                             .toString();
    if (type == QLatin1String("table"))
        system.execute(QStringLiteral("DROP TABLE %1.%2").arg(Schema, db::quoteName(table)));
    else if (type == QLatin1String("view"))
        system.execute(QStringLiteral("DROP VIEW %1.%2").arg(Schema, db::quoteName(table)));
}

} // namespace

QList<ListRow> projects(db::Database& system, const QString& year)
{
    QList<ListRow> rows;
    const QString sql = QStringLiteral("SELECT \"项目编号\", \"中文名称\" FROM \"申报书\"") +
                        (year.isEmpty() ? QString() : QStringLiteral(" WHERE \"年度\" = ?"));
    db::Statement q(system, sql, year.isEmpty() ? QVariantList{} : QVariantList{year});
    while (q.next())
        rows.append({q.text(0), q.text(1)});
    return rows;
}

std::optional<Failure> writeExchangeFile(db::Database& system, const QString& target, const QStringList& projectNumbers,
                                         const std::function<void(int)>& tableDone)
{
    const auto format = ExchangeFile::sniff(target);
    if (format == ExchangeFile::Format::Jet || format == ExchangeFile::Format::Other)
        return Failure{QString(), ExchangeFile::formatRefusal(target)};

    // What a killed export or backup left goes first; this run's temporary is recorded until it is renamed or gone.
    const files::TemporaryWatch recorded =
        LeftTemporaries::recordTemporaries(MyGlobal::ProgramFolder, LeftTemporaries::Kind::Database);
    files::AtomicFile out(target);
    if (!out.open())
        return Failure{QString(), out.errorString()};

    QString table;
    try {
        if (format == ExchangeFile::Format::SQLite)
            ExchangeFile::copyDatabase(target, out.tempPath());
        ExchangeFile::AttachedFile attached(system, out.tempPath(), Schema);
        QJsonArray numbers;
        for (const QString& n : projectNumbers)
            numbers.append(n);
        const QString list = QString::fromUtf8(QJsonDocument(numbers).toJson(QJsonDocument::Compact));

        // A list in ascending number order (as the window lists it unless a column was sorted otherwise) lets
        // SQLite take each table's rows in that order from its index on 项目编号, without an order of its own.
        const bool ascending =
            std::adjacent_find(projectNumbers.begin(), projectNumbers.end(), [](const QString& a, const QString& b) {
                return a.toUtf8() >= b.toUtf8();
            }) == projectNumbers.end();

        // The file is written whole or thrown away: its pages may go to it before the commit.
        db::CacheSpillScope spilling(system);
        db::Transaction tx(system);
        int done = 0;
        for (const QString& t : ExchangeFile::tables()) {
            table = t;
            db::faultPoint(db::fault::ExportTable, t);
            dropOld(system, t);
            system.execute(ExchangeFile::createTableLike(system, QStringLiteral("main"), Schema, t));
            // Every row of each project, projects in list order, a project's rows in table order.
            if (ascending) {
                system.execute(QStringLiteral("INSERT INTO %1.%2 SELECT s.* FROM main.%2 AS s "
                                              "WHERE s.\"项目编号\" IN (SELECT value FROM json_each(?)) "
                                              "ORDER BY s.\"项目编号\", s.rowid")
                                   .arg(Schema, db::quoteName(t)),
                               {list});
                if (tableDone)
                    tableDone(++done);
                continue;
            }
            // In any other order the order is settled on the row numbers alone (sorting whole rows would cost far
            // more), by one pass over the table with the list looked up by number; CROSS JOIN keeps that plan, as an
            // older database may lack the index on 项目编号 and nested scans would cost the square of the project
            // count. The rows are then copied in that order, the row-number list driving the loop.
            QJsonArray rowids;
            {
                db::Statement q(
                    system,
                    QStringLiteral("SELECT s.rowid FROM main.%1 AS s CROSS JOIN "
                                   "(SELECT value AS no, min(key) AS pos FROM json_each(?) GROUP BY value) AS j "
                                   "ON s.\"项目编号\" = j.no ORDER BY j.pos, s.rowid")
                        .arg(db::quoteName(t)),
                    {list});
                while (q.next())
                    rowids.append(q.integer(0));
            }
            system.execute(QStringLiteral("INSERT INTO %1.%2 SELECT s.* FROM json_each(?) AS r "
                                          "CROSS JOIN main.%2 AS s ON s.rowid = r.value")
                               .arg(Schema, db::quoteName(t)),
                           {QString::fromUtf8(QJsonDocument(rowids).toJson(QJsonDocument::Compact))});
            if (tableDone)
                tableDone(++done);
        }
        table.clear();
        tx.commit();
    } catch (const db::DbError& e) {
        return Failure{table, ExchangeFile::writeFailure(e, target), e.extendedCode()};
    }
    if (!out.commit())
        return Failure{QString(), out.errorString()};
    return std::nullopt;
}

std::optional<QString> copySideFiles(const QStringList& projectNumbers, const QString& folder,
                                     const std::function<void(int, const QString&)>& projectStarted)
{
    // What a killed run left goes first; each copy's temporary is recorded before it exists, those of a group of
    // files in one write of the record (a write for each of hundreds of small files would cost more than the copies).
    const files::TemporaryWatch recorded = LeftTemporaries::recordTemporaries(MyGlobal::ProgramFolder);
    struct Copy
    {
        int position;
        QString source;
        QString target;
    };
    QList<Copy> copies;
    int position = 0;
    for (const QString& no : projectNumbers) {
        ++position;
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
            const auto source = SideFiles::path(MyGlobal::ProgramFolder, no, kind);
            const QString target = QDir(folder).filePath(SideFiles::fileName(no, kind));
            if (source && QFileInfo(*source).isFile() && !files::sameFile(*source, target))
                copies.append({position, *source, target});
        }
    }
    constexpr qsizetype Group = 200;
    int started = 0;
    const auto startUpTo = [&](int upTo) {
        while (started < upTo) {
            ++started;
            if (projectStarted)
                projectStarted(started, projectNumbers.at(started - 1));
        }
    };
    for (qsizetype first = 0; first < copies.size(); first += Group) {
        const qsizetype count = qMin(Group, copies.size() - first);
        std::vector<std::unique_ptr<files::AtomicFile>> outs;
        QList<files::AtomicFile*> group;
        for (qsizetype i = 0; i < count; ++i) {
            outs.push_back(std::make_unique<files::AtomicFile>(copies[first + i].target));
            outs.back()->leaveFolderSync(); // once for the group, below
            group.append(outs.back().get());
        }
        files::noteTogether(group);
        for (qsizetype i = 0; i < count; ++i) {
            const Copy& c = copies[first + i];
            startUpTo(c.position);
            QString error;
            if (!files::copyFileAtomically(c.source, *outs[size_t(i)], &error)) {
                files::syncFolder(folder);
                return error;
            }
        }
        files::syncFolder(folder);
    }
    startUpTo(int(projectNumbers.size()));
    return std::nullopt;
}

} // namespace OutportStore
