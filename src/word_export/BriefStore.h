#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

// The brief list's reads of 申报书: the projects of a year and a review group, ordered by 项目编号. The compared
// values are bound as parameters. Database failures reach the caller as db::DbError.
class BriefStore
{
public:
    struct ListRow
    {
        QString projectNo; // 项目编号
        QString category;  // 成果类别, empty when Null
        QString group;     // 评审组 as text, empty when Null
        QString name;      // 中文名称
        QString year;      // 年度
    };

    // year: 年度 equal to the text, when given; group: 评审组 equal to the number, when given.
    static QList<ListRow> projects(db::Database& db, const std::optional<QString>& year,
                                   const std::optional<int>& group);

    // A first read of the database, so that a file that another program holds is found at opening.
    static void touch(db::Database& db);
};
