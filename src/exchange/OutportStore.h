#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Database;
}

// The data rules of the export window: the projects it lists, and the writing of an exchange file.
namespace OutportStore {

struct ListRow
{
    QString projectNo;
    QString name; // a Null name reads as ""
};

// The 申报书 rows of one year (the text of 年度), or of every year when year is empty, in table order.
QList<ListRow> projects(db::Database& system, const QString& year);

struct Failure
{
    QString table;      // the table being written, or "" when the failure concerns the file itself
    QString message;    // the engine's or the file system's description
    int engineCode = 0; // the engine's extended result code (DbError::extendedCode), for diagnosis; 0 when none
};

// Writes the exchange file `target` with the 申报书 rows of the given projects and all their child rows, in
// the order of `projectNumbers`. The file is built beside the target under a temporary name, in one
// transaction, and renamed into place only when every table is complete: a failure leaves the target exactly
// as it was. An existing exchange file keeps its other tables; its nine tables are defined anew. An existing
// file that is not an SQLite database is refused. tableDone(n) is called after the n-th table.
std::optional<Failure> writeExchangeFile(db::Database& system, const QString& target, const QStringList& projectNumbers,
                                         const std::function<void(int)>& tableDone = {});

// Copies the side files (both kinds, those that exist) of the given projects from the work folder into `folder`
// (the exchange file's), each replacing a file of its name; a side file that already is the target is left as it
// is. Every copy is written under a temporary name beside its target, recorded until it is renamed into place, so
// that what a killed run left goes at the next start or run. projectStarted(position, number) is called before the
// files of each project (position from 1). Returns why it stopped, when a copy failed; the files copied before
// stay.
std::optional<QString> copySideFiles(const QStringList& projectNumbers, const QString& folder,
                                     const std::function<void(int, const QString&)>& projectStarted = {});

} // namespace OutportStore
