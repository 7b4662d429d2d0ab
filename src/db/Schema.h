#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Database;

// The tables of the program's database, and the creation of a fresh database file.
namespace Schema {

// The eight child tables of 申报书, in the exchange order.
inline const QStringList ProjectChildTables = {QStringLiteral("完成人员"),         QStringLiteral("完成单位"),
                                               QStringLiteral("项目评价情况"),     QStringLiteral("审查表1"),
                                               QStringLiteral("审查表2"),          QStringLiteral("曾获奖励情况"),
                                               QStringLiteral("申请获得专利情况"), QStringLiteral("推广应用证明")};

inline const QString ProjectTable = QStringLiteral("申报书");

// The journal of side-file renamings and deletions still to be carried out (see core/SideFileJournal.h).
inline const QString SideFileJournalTable = QStringLiteral("附属文件待办");

// Creates the journal table in a database of an older installation that lacks it.
void ensureSideFileJournal(Database& db);

// Creates the index over the trimmed 年度 of 申报书 (the catalogue's year test) in a database of an older
// installation that lacks it.
void ensureTrimmedYearIndex(Database& db);

// Creates a database file at path with every table and the reference rows. Fails (DbError) when the file
// exists already.
void createDatabase(const QString& path);

// The schema script and the reference rows that createDatabase() runs.
QString schemaScript();
QString referenceDataScript();

// Every table name of the schema, in the order the script creates them.
QStringList tableNames(Database& db);

} // namespace Schema
} // namespace db
