#pragma once

#include "word_export/ExportRecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

// The export's reads of the database: the projects of a year for the window's list, and one project with its
// child rows for the conversion run. Reads only; database failures reach the caller as db::DbError.
class ExportStore
{
public:
    struct ListRow
    {
        QString projectNo; // 项目编号
        QString name;      // 中文名称, empty when missing
    };

    // The 申报书 rows whose 年度 equals year, ordered by 项目编号.
    static QList<ListRow> projectsOfYear(db::Database& db, const QString& year);

    // The 申报书 row of a project (ExportRow), or nothing.
    static std::optional<ExportRecord> project(db::Database& db, const QString& projectNo);

    // Child rows of a project. Contributors and units come in rank order (名次, then table order); the other
    // tables in table order, as the export asks for no order of them.
    static QList<ExportRecord> contributors(db::Database& db, const QString& projectNo);
    static QList<ExportRecord> units(db::Database& db, const QString& projectNo);
    static QList<ExportRecord> awards(db::Database& db, const QString& projectNo);
    static QList<ExportRecord> evaluations(db::Database& db, const QString& projectNo);
    static QList<ExportRecord> patents(db::Database& db, const QString& projectNo);
    static QList<ExportRecord> reviewSheets1(db::Database& db, const QString& projectNo);
    static QList<ExportRecord> reviewSheets2(db::Database& db, const QString& projectNo);
    static QList<ExportRecord> certificates(db::Database& db, const QString& projectNo);
};
