/*
 * Builds the fixed, ordered list of query fields once and looks entries up by shown name. The
 * order matters: the query window offers only the first BasicCount entries.
 */
#include "query/QueryFieldTable.h"

namespace QueryFieldTable {

const QList<QueryField>& entries()
{
    using T = QueryField::Type;
    // A function-local static built by a lambda is initialised once, on first call. Every later
    // call and every pointer from byShownName refer to this one list.
    static const QList<QueryField> table = [] {
        QList<QueryField> t = {
            {QStringLiteral("年度"), QStringLiteral("年度"), T::Text},
            {QStringLiteral("项目编号"), QStringLiteral("项目编号"), T::Text},
            {QStringLiteral("成果类别"), QStringLiteral("成果类别"), T::Text},
            {QStringLiteral("项目名称"), QStringLiteral("中文名称"), T::Text},
            {QStringLiteral("主要完成人"), QStringLiteral("主要完成人"), T::Text},
            {QStringLiteral("主要完成单位"), QStringLiteral("主要完成单位"), T::Text},
            {QStringLiteral("推荐单位"), QStringLiteral("推荐单位"), T::Text},
            {QStringLiteral("推荐等级"), QStringLiteral("推荐等级"), T::Text},
            {QStringLiteral("审定等级"), QStringLiteral("审定等级"), T::Text},
            {QStringLiteral("基层奖励等级"), QStringLiteral("基层奖励等级"), T::Integer},
            {QStringLiteral("主题词"), QStringLiteral("主题词"), T::Text},
            {QStringLiteral("密级"), QStringLiteral("密级"), T::Text},
        };
        // The numbered fields go in groups of three, 任务来源1..3 before 投资单位1..3 before 投资额1..3.
        // Inserting or reordering here shifts every later index.
        for (int i = 1; i <= 3; ++i)
            t.append({QStringLiteral("任务来源%1").arg(i), QStringLiteral("任务来源%1").arg(i), T::Text});
        for (int i = 1; i <= 3; ++i)
            t.append({QStringLiteral("投资单位%1").arg(i), QStringLiteral("投资单位%1").arg(i), T::Text});
        for (int i = 1; i <= 3; ++i)
            t.append({QStringLiteral("投资额%1").arg(i), QStringLiteral("投资额%1").arg(i), T::Single});
        t.append({QStringLiteral("起始时间"), QStringLiteral("起始时间"), T::Date});
        t.append({QStringLiteral("截止时间"), QStringLiteral("截止时间"), T::Date});
        // 评审组 lands at index 23, which is BasicCount: 12 fixed entries, 9 numbered ones and 2
        // dates come before it. An entry added ahead of it would move an expert-review field into
        // the offered part.
        t.append({QStringLiteral("评审组"), QStringLiteral("评审组"), T::Integer});
        for (int i = 1; i <= 3; ++i) {
            t.append({QStringLiteral("主审%1").arg(i), QStringLiteral("主审%1").arg(i), T::Text});
            t.append({QStringLiteral("主审等级%1").arg(i), QStringLiteral("主审等级%1").arg(i), T::Text});
            t.append({QStringLiteral("主审评分%1").arg(i), QStringLiteral("主审评分%1").arg(i), T::Single});
        }
        t.append({QStringLiteral("副审"), QStringLiteral("副审"), T::Text});
        t.append({QStringLiteral("副审等级"), QStringLiteral("副审等级"), T::Text});
        t.append({QStringLiteral("副审评分"), QStringLiteral("副审评分"), T::Single});
        // Q_ASSERT checks the count against Count only in debug builds.
        Q_ASSERT(t.size() == Count);
        return t;
    }();
    return table;
}

// Linear search over the 36 entries, where the first equal shown name wins. The returned pointer
// stays valid for the program's life.
const QueryField* byShownName(const QString& shownName)
{
    for (const QueryField& f : entries())
        if (f.shownName == shownName)
            return &f;
    return nullptr;
}

} // namespace QueryFieldTable
