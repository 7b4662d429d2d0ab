/*
 * Serves the data-query window from its own read-only connection. It supplies the builder's value
 * lists and the selected projects, and test() compiles and tries a condition on a separate
 * short-lived connection. Conditions pass through QueryConditionCompiler, whose where clause and
 * bound params are appended to fixed SELECTs.
 */
#include "query/QueryMainStore.h"

#include "db/Database.h"

QueryMainStore::QueryMainStore(const QString& databasePath)
    : m_db(std::make_unique<db::Database>(databasePath, db::Database::Access::ReadOnly))
{
}

QueryMainStore::~QueryMainStore() = default;

namespace {

// Joins the first two columns of each row as "code.name", keeping the query's order.
QStringList codeNames(db::Database& db, const QString& sql)
{
    QStringList out;
    db::Statement q(db, sql);
    while (q.next())
        out.append(q.text(0) + QLatin1Char('.') + q.text(1));
    return out;
}

} // namespace

QStringList QueryMainStore::taskSources()
{
    // rowid after 编号 keeps rows with equal 编号 in a fixed order between calls.
    return codeNames(*m_db, QStringLiteral("SELECT \"编号\", \"任务来源\" FROM \"任务来源\" ORDER BY \"编号\", rowid"));
}

QStringList QueryMainStore::investingUnits()
{
    return codeNames(*m_db, QStringLiteral("SELECT \"编号\", \"投资单位\" FROM \"投资单位\" ORDER BY \"编号\", rowid"));
}

QStringList QueryMainStore::unitNames()
{
    return m_db->texts(QStringLiteral("SELECT \"名称\" FROM \"单位代码\" ORDER BY \"编号\", rowid"));
}

std::optional<CompiledCondition> QueryMainStore::test(const QString& databasePath, const QString& condition,
                                                      QString* error)
{
    // The connection lives only in this scope, so a failing test leaves the window's connection
    // untouched. error is written through without a check on failure, so it must point to a
    // QString.
    try {
        db::Database db(databasePath, db::Database::Access::ReadOnly);
        std::optional<CompiledCondition> compiled = QueryConditionCompiler(db).compile(condition, error);
        if (!compiled)
            return std::nullopt;
        db::Statement q(db,
                        QStringLiteral("SELECT * FROM \"申报书\"") + QueryConditionCompiler::whereClause(*compiled) +
                            QStringLiteral(" LIMIT 1"),
                        compiled->params);
        // One step runs the statement, so errors that appear only on execution surface as DbError
        // here. The row itself is discarded.
        q.next();
        return compiled;
    } catch (const db::DbError& e) {
        *error = e.message();
        return std::nullopt;
    }
}

QList<QueryMainStore::Row> QueryMainStore::select(const CompiledCondition& condition,
                                                  const std::function<void(int)>& rowRead)
{
    QList<Row> rows;
    db::Statement q(*m_db,
                    QStringLiteral("SELECT \"项目编号\", \"中文名称\", \"推荐等级\", \"基层奖励等级\", \"审定等级\", "
                                   "\"成果类别\" FROM \"申报书\"") +
                        QueryConditionCompiler::whereClause(condition) +
                        QStringLiteral(" ORDER BY \"项目编号\", rowid"),
                    condition.params);
    while (q.next()) {
        rows.append({q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)});
        // The callback receives the running count: 1, 2, 3 and so on.
        if (rowRead)
            rowRead(int(rows.size()));
    }
    return rows;
}
