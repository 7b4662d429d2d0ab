#pragma once

#include "catalogue/QueryConditionCompiler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
}

// The data of the data-query window. Every connection it opens is read-only, so that nothing typed into the
// expression can change the database; and every condition goes through the catalogue's condition compiler, so
// that it can name fields of 申报书 only and each literal is bound.
class QueryMainStore
{
public:
    // One listed project: the columns of the result list, a Null value as empty text.
    struct Row
    {
        QString number;     // 项目编号
        QString name;       // 中文名称
        QString level;      // 推荐等级
        QString localAward; // 基层奖励等级, as text
        QString approved;   // 审定等级
        QString category;   // 成果类别
    };

    // Opens the window's connection on the database, read-only. Throws db::DbError when it cannot be opened.
    explicit QueryMainStore(const QString& databasePath);
    ~QueryMainStore();

    // The value lists of the expression builder: task sources and investing units as "编号.name", and the unit
    // names, each ordered by 编号. Throw db::DbError.
    QStringList taskSources();
    QStringList investingUnits();
    QStringList unitNames();

    // Tests a condition on a connection of its own, opened for this test and closed again: compiled against
    // the fields of 申报书 and tried once. The compiled condition, or nothing with the reason in *error.
    static std::optional<CompiledCondition> test(const QString& databasePath, const QString& condition, QString* error);

    // The projects that condition selects, ordered by 项目编号. rowRead, when given, is called after each row read
    // with the number read so far. Throws db::DbError.
    QList<Row> select(const CompiledCondition& condition, const std::function<void(int)>& rowRead = {});

private:
    std::unique_ptr<db::Database> m_db;
};
